#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/TextContrast.h"
#include "ui/Label.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Kordex {
namespace {

// A colour scheme as a platform theme hands it to Qt: the colour of each role.
struct Scheme {
    const char* name;
    std::vector<std::pair<QPalette::ColorRole, const char*>> colours;
};

QPalette paletteOf(const Scheme& scheme)
{
    QPalette palette = QApplication::palette();
    for (const auto& [role, colour] : scheme.colours)
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    return palette;
}

using R = QPalette;
const Scheme Schemes[] = {
    // Qt 6.4.2's gtk3 platform theme under GTK_THEME=Adwaita:dark.
    {"Adwaita dark (gtk3)",
     {{R::WindowText, "#f0f0f0"}, {R::Button, "#323232"}, {R::Light, "#4b4b4b"}, {R::Midlight, "#2a2a2a"},
      {R::Dark, "#212121"}, {R::Mid, "#262626"}, {R::Text, "#f0f0f0"}, {R::BrightText, "#4b4b4b"},
      {R::ButtonText, "#f0f0f0"}, {R::Base, "#242424"}, {R::Window, "#323232"}, {R::Shadow, "#191919"},
      {R::Highlight, "#308cc6"}, {R::HighlightedText, "#f0f0f0"}, {R::ToolTipBase, "#ffffdc"},
      {R::ToolTipText, "#000000"}}},
    // qt6ct's "darker" colour scheme: a light shadow under a grey highlight.
    {"darker (qt6ct)",
     {{R::WindowText, "#ffffff"}, {R::Button, "#424245"}, {R::Light, "#979797"}, {R::Midlight, "#5e5c5b"},
      {R::Dark, "#302f2e"}, {R::Mid, "#4a4947"}, {R::Text, "#ffffff"}, {R::BrightText, "#ffffff"},
      {R::ButtonText, "#ffffff"}, {R::Base, "#3d3d3d"}, {R::Window, "#222020"}, {R::Shadow, "#e7e4e0"},
      {R::Highlight, "#12608a"}, {R::HighlightedText, "#f9f9f9"}, {R::ToolTipBase, "#3f3f36"},
      {R::ToolTipText, "#ffffff"}}},
    // High contrast, white on black: every 3-D colour white.
    {"high contrast black",
     {{R::WindowText, "#ffffff"}, {R::Button, "#000000"}, {R::Light, "#ffffff"}, {R::Midlight, "#ffffff"},
      {R::Dark, "#ffffff"}, {R::Mid, "#ffffff"}, {R::Text, "#ffffff"}, {R::BrightText, "#ffffff"},
      {R::ButtonText, "#ffffff"}, {R::Base, "#000000"}, {R::Window, "#000000"}, {R::Shadow, "#ffffff"},
      {R::Highlight, "#1aebff"}, {R::HighlightedText, "#000000"}, {R::ToolTipBase, "#000000"},
      {R::ToolTipText, "#ffffff"}}},
    // High contrast, black on white: every 3-D colour black.
    {"high contrast white",
     {{R::WindowText, "#000000"}, {R::Button, "#ffffff"}, {R::Light, "#000000"}, {R::Midlight, "#000000"},
      {R::Dark, "#000000"}, {R::Mid, "#000000"}, {R::Text, "#000000"}, {R::BrightText, "#000000"},
      {R::ButtonText, "#000000"}, {R::Base, "#ffffff"}, {R::Window, "#ffffff"}, {R::Shadow, "#000000"},
      {R::Highlight, "#37006e"}, {R::HighlightedText, "#ffffff"}, {R::ToolTipBase, "#ffffff"},
      {R::ToolTipText, "#000000"}}},
};

struct FormCase {
    const char* name;
    std::function<std::unique_ptr<ui::FormBase>()> make;
};
const FormCase Forms[] = {
    {"login", [] { return std::make_unique<PasswordForm>(); }},
    {"main window", [] { return std::make_unique<Main>(); }},
    {"create group", [] { return std::make_unique<CreateGroup>(); }},
    {"create user", [] { return std::make_unique<UserForm>("Create User"); }},
    {"edit user", [] { return std::make_unique<UserForm>("Update User", "0001"); }},
    {"fetch user", [] { return std::make_unique<GetUserForm>(); }},
    {"delete users", [] { return std::make_unique<UserQueryForm>("Delete Users"); }},
    {"activity query", [] { return std::make_unique<UserActivityQueryForm>("Query"); }},
    {"clear archives", [] { return std::make_unique<UserActivityQueryForm>("Clear"); }},
    {"change password", [] { return std::make_unique<ChangePasswordForm>(); }},
};

// Every text of every window reads against what lies behind it, under the
// default scheme, dark schemes and high-contrast schemes alike, both by the
// colours each control paints with and in a picture of the window; the bands
// stay light text on a dark band.
TEST(ColourScheme, EveryTextOfEveryWindowReadsUnderEveryScheme)
{
    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    std::vector<Scheme> schemes(std::begin(Schemes), std::end(Schemes));
    schemes.insert(schemes.begin(), Scheme{"default", {}});
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        QApplication::setPalette(paletteOf(scheme));
        for (const FormCase& formCase : Forms) {
            SCOPED_TRACE(formCase.name);
            const std::unique_ptr<ui::FormBase> form = formCase.make();
            form->Show();
            ASSERT_TRUE(test::waitFor([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
            const QImage picture = form->grab().toImage();
            for (QWidget* control : form->findChildren<QWidget*>()) {
                if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                SCOPED_TRACE(control->objectName().toStdString());
                if (const std::optional<test::TextColours> painted = test::paintedText(*control)) {
                    EXPECT_GE(painted->contrast(), ui::ReadableContrast)
                        << qPrintable(painted->fore.name()) << " on " << qPrintable(painted->back.name());
                }
                if (const std::optional<QRect> area = test::textArea(*control)) {
                    const std::optional<test::TextColours> seen = test::measuredText(picture, *area, test::coveringSiblings(*control));
                    ASSERT_TRUE(seen.has_value());
                    EXPECT_GE(seen->contrast(), ui::ReadableContrast)
                        << qPrintable(seen->fore.name()) << " on " << qPrintable(seen->back.name());
                }
                if (auto* label = qobject_cast<ui::Label*>(control); label && label->autoFillBackground() &&
                                                                    label->backgroundRole() != QPalette::ToolTipBase) {
                    const QPalette& palette = label->palette();
                    EXPECT_LT(palette.color(label->backgroundRole()).lightness(),
                              palette.color(label->foregroundRole()).lightness())
                        << "not light text on a dark band";
                }
            }
            form->Close();
        }
    }
}

}  // namespace
}  // namespace Kordex
