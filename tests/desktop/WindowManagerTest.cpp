#include "app/PasswordForm.h"
#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/TextBox.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace Kordex {
namespace {

// The login dialog under a real window manager: it is framed, it is the
// active window, and keys typed on the X server reach its password box.
TEST(WindowManagerTest, FramedDialogTakesRealKeys)
{
    PasswordForm form;
    QString typed;
    QString frame;
    test::onNextDialog<PasswordForm>([&](PasswordForm& dialog) {
        ASSERT_TRUE(test::waitFor([&] { return QApplication::activeWindow() == &dialog; }));
        frame = test::x11::windowProperty(dialog, "_NET_FRAME_EXTENTS");
        auto* box = test::child<ui::TextBox>(dialog, "PasswordBox");
        test::x11::typeText(QStringLiteral("kapı"));
        test::waitFor([&] { return box->text().size() == 4; });
        typed = box->text();
        dialog.Close();
    });
    form.ShowDialog();
    EXPECT_EQ(typed, QStringLiteral("kapı"));
    EXPECT_FALSE(frame.isEmpty()) << "the window manager gave the dialog no frame";
}

}  // namespace
}  // namespace Kordex
