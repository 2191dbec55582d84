#include "app/PasswordForm.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Kordex {
namespace {

using namespace test::formcheck;
using Verdict = AdministratorPassword::Verdict;

const QString Caption = "Kordex - Authentication";
const QString WrongPassword = "The password you entered is not correct.";

const std::vector<Row> PasswordFormRows = {
    {"CancelButton", Kind::Button, "Cancel", {236, 112, 90, 40}},
    {"ConfirmationButton", Kind::Button, "Login", {123, 112, 90, 40}},
    {"PasswordBox", Kind::TextBox, "", {236, 64, 192, 31}, ui::Anchor::Left, Colours::Default, EntryFont},
    {"label4", Kind::Label, "Password:", {28, 64, 184, 32}, ui::Anchor::Left, Colours::DarkLabel,
     CaptionFont, MiddleLeft},
    {"label1", Kind::Label, "Enter Administrator Password:", {28, 16, 400, 32}, ui::Anchor::TopLeft,
     Colours::DarkLabel, HeadingFont, MiddleLeft},
};

class PasswordFormTest : public ::testing::Test {
protected:
    test::TemporaryConfigHome home;
};

TEST_F(PasswordFormTest, BuildsItsControlTable)
{
    PasswordForm form;
    const ui::DialogResult result = runDialog(form, [](QWidget& shown) {
        const QPoint screenCentre = shown.screen()->availableGeometry().center();
        // The window as a whole, frame included, sits in the middle.
        const QSize frame = shown.frameGeometry().size() - shown.size();
        const QPoint offCentre = shown.frameGeometry().center() - screenCentre;
        EXPECT_LE(std::abs(offCentre.x()), std::max(1, frame.width() / 2)) << offCentre.x();
        EXPECT_LE(std::abs(offCentre.y()), std::max(1, frame.height() / 2)) << offCentre.y();
        expectTable(shown, Caption, {456, 173}, PasswordFormRows,
                    {"PasswordBox", "ConfirmationButton", "CancelButton"});
        expectAnchoredAfterGrowing(shown, PasswordFormRows, {100, 60});
    });
    EXPECT_EQ(result, ui::DialogResult::Cancel);
}

TEST_F(PasswordFormTest, ThePasswordBoxShowsOneStarPerCharacter)
{
    PasswordForm form;
    test::onNextDialog<PasswordForm>([](PasswordForm& shown) {
        test::type(textBox(shown, "PasswordBox"), "şğ üö1");
        EXPECT_EQ(textBox(shown, "PasswordBox").text(), "şğ üö1");
        EXPECT_EQ(static_cast<QLineEdit*>(textBox(shown, "PasswordBox").editor())->displayText(), "******");
        clickButton(shown, "CancelButton");
    });
    form.ShowDialog();
}

TEST_F(PasswordFormTest, OnlyTheAdministratorPasswordLogsIn)
{
    struct Case {
        const char* what;
        QString stored;  // empty: nothing stored, the initial password is in force
        QString entry;
        bool admitted;
    };
    const std::vector<Case> cases = {
        {"initial password", "", "admin", true},
        {"other case", "", "Admin", false},
        {"trailing blank", "", "admin ", false},
        {"empty entry", "", "", false},
        {"stored password", "Kapı-açılış", "Kapı-açılış", true},
        {"initial password once one is stored", "Kapı-açılış", "admin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryConfigHome caseHome;
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(caseHome.store().replace(c.stored, nullptr));
        }
        test::MessageBoxProbe probe(c.admitted ? QStringList{} : QStringList{"OK"});
        PasswordForm form;
        test::onNextDialog<PasswordForm>([&](PasswordForm& shown) {
            if (!c.entry.isEmpty())
                test::type(textBox(shown, "PasswordBox"), c.entry);
            clickButton(shown, "ConfirmationButton");
            if (c.admitted)
                return;
            const test::MessageBoxRecord& box = probe.only();
            EXPECT_EQ(box.text, WrongPassword);
            EXPECT_EQ(box.caption, Caption);
            EXPECT_EQ(box.buttons, QStringList{"OK"});
            EXPECT_EQ(box.icon, ui::MessageBoxIcon::Error);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(textBox(shown, "PasswordBox").text(), "");
            // The box holds the form's focus, so typing goes on there once the
            // window is active again.
            EXPECT_EQ(shown.focusWidget(), textBox(shown, "PasswordBox").editor());
            shown.activateWindow();
            EXPECT_TRUE(test::waitFor([] { return focusedControl() == "PasswordBox"; }));
            clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(form.ShowDialog(), c.admitted ? ui::DialogResult::OK : ui::DialogResult::Cancel);
    }
}

TEST_F(PasswordFormTest, ADamagedStoreRefusesEvenTheInitialPasswordAndNamesTheFile)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& file)> damage;
    };
    const std::vector<Case> cases = {
        {"a folder where the file belongs", [](const QString&, const QString& file) { QDir().mkpath(file); }},
        {"a link to nowhere as the file",
         [](const QString& folder, const QString& file) {
             QDir().mkpath(folder);
             QFile::link(folder + "/nowhere", file);
         }},
        {"a file where the folder belongs",
         [](const QString& folder, const QString&) {
             QDir().mkpath(QFileInfo(folder).path());
             QFile blocker(folder);
             blocker.open(QIODevice::WriteOnly);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryConfigHome caseHome;
        const AdministratorPassword store = caseHome.store();
        c.damage(AdministratorPassword::DefaultFolder(), store.filePath());
        test::MessageBoxProbe probe({"OK"});
        PasswordForm form;
        test::onNextDialog<PasswordForm>([&](PasswordForm& shown) {
            test::type(textBox(shown, "PasswordBox"), "admin");
            clickButton(shown, "ConfirmationButton");
            const test::MessageBoxRecord& box = probe.only();
            EXPECT_EQ(box.text, store.unreadableMessage());
            EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(store.filePath())));
            EXPECT_EQ(box.caption, Caption);
            EXPECT_EQ(box.icon, ui::MessageBoxIcon::Error);
            EXPECT_EQ(textBox(shown, "PasswordBox").text(), "");
            clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(form.ShowDialog(), ui::DialogResult::Cancel);
    }
}

TEST_F(PasswordFormTest, EnterAndEscapeDoNothingWhileTheKeyboardReachesTheButtons)
{
    test::MessageBoxProbe probe(QStringList{});
    PasswordForm form;
    test::onNextDialog<PasswordForm>([&](PasswordForm& shown) {
        test::type(textBox(shown, "PasswordBox"), "admin");
        test::key(Qt::Key_Return);
        test::key(Qt::Key_Enter);
        test::key(Qt::Key_Escape);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(textBox(shown, "PasswordBox").text(), "admin");
        // The keyboard user tabs to Login and presses it.
        test::key(Qt::Key_Tab);
        EXPECT_EQ(focusedControl(), "ConfirmationButton");
        test::key(Qt::Key_Space);
    });
    EXPECT_EQ(form.ShowDialog(), ui::DialogResult::OK);
}

TEST_F(PasswordFormTest, TheCloseBoxCancels)
{
    test::MessageBoxProbe probe(QStringList{});
    PasswordForm form;
    test::onNextDialog<PasswordForm>([](PasswordForm& shown) {
        test::type(textBox(shown, "PasswordBox"), "admin");
        test::closeBox(shown);
    });
    EXPECT_EQ(form.ShowDialog(), ui::DialogResult::Cancel);
}

}  // namespace
}  // namespace Kordex
