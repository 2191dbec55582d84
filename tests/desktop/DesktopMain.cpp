#include "tests/support/ConfigHome.h"
#include "ui/Application.h"
#include "ui/Control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// The desktop tier runs on the X server and window manager that
// desktop-session started, with its own empty configuration folder.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qgetenv("DISPLAY").isEmpty()) {
        std::fputs("run the desktop tests through tests/desktop/desktop-session\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    Kordex::test::startConfigHome(scratch.filePath(QStringLiteral("config")));
    qunsetenv("KORDEX_INITIAL_PASSWORD");

    QApplication app(argc, argv);
    Kordex::ui::initializeApplication(app);
    // Long enough that a pointer driven by xdotool can keep moving within it.
    Kordex::ui::setHoverDelay(150);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
