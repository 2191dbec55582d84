// The whole system as a user meets it: the login, then every button of the
// main window, each dialog and question answered, and back.

#include "app/PasswordForm.h"
#include "tests/app/StartupRun.h"
#include "tests/mainwindow/MainSnapshot.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "tests/support/Windows.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kordex {
namespace {

using namespace test;

struct Opening {
    const char* button;
    const char* caption;  // of the dialog it opens, or of its question
    bool question;        // a message box instead of a dialog
};

// The questions of the main window that open no window, and the question
// before each window that asks first, by its picture.
const std::vector<Opening> OwnQuestions = {
    {"RemoveGroupButton", "Warning", true},
    {"LoadProjectButton", "Project Loading", true},
};
const std::map<std::string, const char*> QuestionBefore = {{"update-archives-result", "Update Archives"}};

// Every button of the main window that opens a window or asks a question.
std::vector<Opening> openings()
{
    std::vector<Opening> all = OwnQuestions;
    for (const Window& window : everyWindow()) {
        if (window.reached == Reached::ByButton)
            all.push_back({window.button, window.caption, false});
        if (window.reached == Reached::AfterQuestion)
            if (const char* const* question = entryFor(QuestionBefore, window))
                all.push_back({window.button, *question, true});
    }
    return all;
}

void visitEveryWindow(QWidget& window)
{
    const Snapshot before = snapshotOf(window);
    auto& state = *child<ui::Button>(window, "StateToggle");
    for (const Opening& opening : openings()) {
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
