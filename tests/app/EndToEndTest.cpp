// The whole system as a user meets it: the login, then every button of the
// main window, each dialog and question answered, and back.

#include "app/PasswordForm.h"
#include "tests/app/StartupRun.h"
#include "tests/mainwindow/MainSnapshot.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test;

struct Opening {
    const char* button;
    const char* caption;  // of the dialog it opens, or of its question
    bool question;        // a message box instead of a dialog
};

const std::vector<Opening> Openings = {
    {"CreateGroupButton", "Permission Groups - Create Group", false},
    {"AddUsersToGroupButton", "Permission Groups - Add User to Group", false},
    {"RemoveUsersFromGroupButton", "Permission Groups - Remove Users from Group", false},
    {"RemoveGroupButton", "Warning", true},
    {"AddUserButton", "Users - Add a New User to the System", false},
    {"EditUserButton", "Users - Fetch User ", false},
    {"DeleteUserButton", "Users - Delete Users from the System", false},
    {"QueryArchivesButton", "Project Archives - User Activity Query", false},
    {"ClearArchivesButton", "Project Archives - Clear User Activity Archives", false},
    {"UpdateArchivesButton", "Update Archives", true},
    {"LoadProjectButton", "Project Loading", true},
    {"ChangePasswordButton", "Project - Password Change", false},
};

void visitEveryWindow(QWidget& window)
{
    const Snapshot before = snapshotOf(window);
    auto& state = *child<ui::Button>(window, "StateToggle");
    for (const Opening& opening : Openings) {
        SCOPED_TRACE(opening.button);
        if (opening.question) {
            MessageBoxProbe probe({"No"});
            click(*child<ui::Button>(window, opening.button));
            ASSERT_EQ(probe.count(), 1);
            EXPECT_EQ(probe.only().caption, opening.caption);
        } else {
            QString caption;
            onNextModal([&](QWidget& dialog) {
                caption = dialog.windowTitle();
                // The main window beneath takes no input meanwhile.
                click(state);
                EXPECT_EQ(state.text(), "OPENED");
                click(*child<ui::Button>(dialog, "CancelButton"));
            });
            click(*child<ui::Button>(window, opening.button));
            EXPECT_EQ(caption, opening.caption);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(snapshotOf(window), before);
    }
}

TEST(EndToEnd, FromTheLoginThroughEveryWindowAndBackToTheExit)
{
    TemporaryConfigHome home;
    onNextDialog<PasswordForm>([](PasswordForm& login) {
        type(*child<ui::TextBox>(login, "PasswordBox"), "admin");
        click(*child<ui::Button>(login, "ConfirmationButton"));
    });
    // The main window runs in the start-up's own loop; it is driven from there.
    const StartupOutcome outcome = runStartupVisitingMain([](QWidget& window) { visitEveryWindow(window); });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.mainWindowVisited);
    EXPECT_EQ(mainWindow(), nullptr);
}

}  // namespace
}  // namespace Kordex
