#include "dialogs/UserQueryForm.h"

#include "tests/dialogs/UserFilterChecks.h"

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test::formcheck;
using namespace test::userfilter;
using test::child;

// As built and loaded, with the user filter where the table puts it.
const FilterPlace Filter = {{36, 66}, 270, 32, 32};

const std::vector<Row> UserQueryRows = joined({
    criteriaRows(Filter, 104),
    {
        withTab(93, {"CancelButton", Kind::Button, "Cancel", {436, 466, 90, 40}}),
        withTab(92, {"ConfirmationButton", Kind::Button, "Add", {307, 466, 90, 40}}),
        headingRow("StatusBar", "", {36, 402, 760, 48}, 91, Qt::AlignLeft | Qt::AlignTop),
        headingRow("label16", "User Specifications:", {36, 26, 760, 32}, 90),
    },
    fieldRows(Filter, 77),
});

TEST(UserQueryFormTest, BuildsItsControlTableAndTabOrder)
{
    UserQueryForm dialog("Add");
    runDialog(dialog, [](QWidget& form) {
        EXPECT_EQ(form.objectName(), "UserQueryForm");
        EXPECT_EQ(form.size(), QSize(832, 533));
        expectOnlyRows(form, UserQueryRows);
        // Every box is disabled at first, so the focus starts on the button.
        EXPECT_EQ(focusedControl(), "ConfirmationButton");

        enableEveryFilterBox(form);
        EXPECT_EQ(focusCycle(form, 60), rotatedTo(tabOrder(UserQueryRows), focusedControl()));
    });
}

TEST(UserQueryFormTest, EachModeHasItsCaptionQuestionAndHelp)
{
    struct ModeCase {
        QString mode;
        QString caption;
        QString confirmationCaption;  // empty: nothing follows a passing validation
        QString confirmHelp;
    };
    const std::vector<ModeCase> modes = {
        {"Add", "Permission Groups - Add User to Group", "Modify Group - Add Users",
         "Click this button to add users to the group"},
        {"Remove", "Permission Groups - Remove Users from Group", "Modify Group - Remove Users",
         "Click this button to remove the users from the group"},
        {"Delete", "Users - Delete Users from the System", "System - Delete Users",
         "Click this button to remove the users from the group"},
        {"add", "", "", "Click this button to remove the users from the group"},
    };
    for (const ModeCase& m : modes) {
        SCOPED_TRACE(m.mode.toStdString());
        UserQueryForm dialog(m.mode);
        const bool asks = !m.confirmationCaption.isEmpty();
        const ui::DialogResult result = runDialog(dialog, [&](QWidget& form) {
            EXPECT_EQ(form.windowTitle(), m.caption);
            EXPECT_EQ(child<ui::Button>(form, "ConfirmationButton")->text(), m.mode);
            EXPECT_EQ(helpOf(form, "ConfirmationButton"), m.confirmHelp);
            EXPECT_EQ(helpOf(form, "CancelButton"), "Click this button to cancel this operation");
            test::movePointerOff(form);
            EXPECT_TRUE(test::waitFor([&] { return child<ui::Label>(form, "StatusBar")->text().isEmpty(); }));

            const auto boxes = confirmAnswering(form, asks ? QStringList{"Yes"} : QStringList{});
            if (!asks) {
                EXPECT_TRUE(boxes.empty());
                return;
            }
            ASSERT_EQ(boxes.size(), 1u);
            expectQuestion(boxes[0], m.confirmationCaption);
        });
        EXPECT_EQ(result, asks ? ui::DialogResult::OK : ui::DialogResult::Cancel);
    }
}

TEST(UserQueryFormTest, NoKeepsEveryEntryAndTheNextClickAsksAgain)
{
    UserQueryForm dialog("Remove");
    const ui::DialogResult result = runDialog(dialog, [](QWidget& form) {
        clickControl(form, "NameCheck");
        typeIntoBox(form, "NameBox", "Ann");
        chooseFormat(form, 1);
        clickControl(form, "CardIDFromCheck");
        typeIntoBox(form, "IDFromBox", "7");
        clickControl(form, "GroupMembershipCheck");
        clickControl(form, "SelectAllGroupsButton");

        EXPECT_EQ(confirmAnswering(form, {"No"}).size(), 1u);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(child<ui::CheckBox>(form, "NameCheck")->isChecked());
        EXPECT_EQ(child<ui::TextBox>(form, "NameBox")->text(), "Ann");
        EXPECT_EQ(child<ui::ComboBox>(form, "CardIDFormatSelector")->selectedIndex(), 1);
        EXPECT_EQ(child<ui::TextBox>(form, "IDFromBox")->text(), "7");
        EXPECT_EQ(child<ui::CheckedListBox>(form, "GroupsBox")->checkedCount(), 3);
        EXPECT_EQ(child<ui::Button>(form, "SelectAllGroupsButton")->text(), "Deselect All Groups");

        const auto again = confirmAnswering(form, {"Yes"});
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].caption, "Modify Group - Remove Users");
    });
    EXPECT_EQ(result, ui::DialogResult::OK);
}

TEST(UserQueryFormTest, CancelClosesAtOnceWithoutValidating)
{
    UserQueryForm dialog("Delete");
    test::MessageBoxProbe noBoxExpected(QStringList{});
    const ui::DialogResult result = runDialog(dialog, [](QWidget& form) {
        clickControl(form, "NameCheck");
        clickControl(form, "CancelButton");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(result, ui::DialogResult::Cancel);
    EXPECT_EQ(noBoxExpected.count(), 0);
}

}  // namespace
}  // namespace Kordex
