#pragma once

#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

namespace Kordex::test {

// A main window open as at start-up: shown, maximised and active.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.Show();
        ASSERT_TRUE(waitFor([this] { return main.isActiveWindow() && main.isMaximized(); }));
    }

    template <class K>
    K& control(const char* name)
    {
        return *child<K>(main, name);
    }

    QString status() { return control<ui::Label>("StatusBar").text(); }

    // A window system hands the activation back to the owner when a modal
    // window closes; the offscreen platform leaves no window active.
    void reactivate()
    {
        main.activateWindow();
        ASSERT_TRUE(waitFor([this] { return main.isActiveWindow(); }));
    }

    Main main;
};

}  // namespace Kordex::test
