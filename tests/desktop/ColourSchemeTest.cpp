#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "tests/support/TextContrast.h"
#include "ui/Label.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Kordex {
namespace {

namespace x11 = test::x11;
using test::waitFor;

// Checks every label's and button's text in what the X server shows of the
// window: at least AA contrast, and the bands light text on a dark band.
void expectReadableOnScreen(QWidget& window, const char* name)
{
    SCOPED_TRACE(name);
    const QRect client = x11::clientRect(window);
    // Once every control has painted: two pictures a moment apart agree.
    QImage picture;
    ASSERT_TRUE(waitFor([&] {
        const QImage now = window.screen()->grabWindow(0, client.x(), client.y(), client.width(), client.height()).toImage();
        const bool same = now == picture;
        picture = now;
        return same;
    }));
    if (const QByteArray folder = qgetenv("KORDEX_SCREENSHOTS"); !folder.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
    int measured = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const std::optional<QRect> area = test::textArea(*control);
        if (!area)
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        const std::optional<test::TextColours> seen = test::measuredText(picture, *area, test::coveringSiblings(*control));
        ASSERT_TRUE(seen.has_value());
        ++measured;
        EXPECT_GE(seen->contrast(), ui::ReadableContrast)
            << qPrintable(seen->fore.name()) << " on " << qPrintable(seen->back.name());
        if (qobject_cast<ui::Label*>(control) && control->autoFillBackground() &&
            control->backgroundRole() != QPalette::ToolTipBase) {
            EXPECT_GT(seen->fore.lightness(), seen->back.lightness()) << "not light text on a dark band";
        }
    }
    EXPECT_GT(measured, 3);
}

// Under the colour scheme the desktop runs with (CTest runs this under GTK's
// dark Adwaita through Qt's gtk3 platform theme, and under qt6ct's schemes),
// every text of every window reads on screen.
TEST(DesktopColourScheme, EveryTextOfEveryWindowReadsOnScreen)
{
    // Names the scheme the run was started under, so that a theme that did
    // not load fails here rather than passing as the default scheme.
    const QByteArray expected = qgetenv("KORDEX_EXPECTED_SCHEME");
    const QColor window = QApplication::palette().color(QPalette::Window);
    if (expected == "dark") {
        ASSERT_LT(window.lightness(), 96) << "the dark scheme did not load: window " << qPrintable(window.name());
    } else if (expected == "high-contrast") {
        ASSERT_GE(ui::contrastRatio(window, QApplication::palette().color(QPalette::WindowText)), 15.0);
    }

    Main main;
    main.Show();
    ASSERT_TRUE(waitFor([&] { return main.isMaximized() && main.isActiveWindow(); }));
    expectReadableOnScreen(main, "main");
    const std::pair<const char*, std::function<std::unique_ptr<ui::FormBase>()>> dialogs[] = {
        {"login", [] { return std::make_unique<PasswordForm>(); }},
        {"create-group", [] { return std::make_unique<CreateGroup>(); }},
        {"create-user", [] { return std::make_unique<UserForm>("Create User"); }},
        {"fetch-user", [] { return std::make_unique<GetUserForm>(); }},
        {"delete-users", [] { return std::make_unique<UserQueryForm>("Delete Users"); }},
        {"query-archives", [] { return std::make_unique<UserActivityQueryForm>("Query"); }},
        {"change-password", [] { return std::make_unique<ChangePasswordForm>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        const std::unique_ptr<ui::FormBase> form = make();
        test::onNextModal([&, name = name](QWidget& shown) {
            if (waitFor([&] { return shown.isActiveWindow(); }))
                expectReadableOnScreen(shown, name);
            else
                ADD_FAILURE() << name << " never became active";
            shown.close();
        });
        form->ShowDialog(&main);
    }
}

}  // namespace
}  // namespace Kordex
