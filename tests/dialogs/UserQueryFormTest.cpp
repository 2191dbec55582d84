#include "dialogs/UserQueryForm.h"

#include "tests/dialogs/UserFilterChecks.h"

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test::formcheck;
using namespace test::userfilter;
using test::child;

const RowFont IDFont = {"Microsoft Sans Serif", 14.25};
const RowFont AddressFont = {"Microsoft Sans Serif", 9.75};

// As built and loaded: the load has already captioned the exact ID.
const std::vector<Row> UserQueryRows = {
    checkRow("PhoneCheck", {132, 344, 24, 16}, 104),
    checkRow("AddressCheck", {132, 170, 24, 16}, 103),
    checkRow("SurnameCheck", {132, 122, 24, 16}, 102),
    checkRow("NameCheck", {132, 74, 24, 16}, 101),
    checkRow("GroupMembershipCheck", {772, 210, 24, 16}, 100),
    withTab(99, {"SelectAllGroupsButton", Kind::Button, "Select All Groups", {396, 338, 400, 32}}),
    captionRow("label5", "Group Memberships:", {396, 202, 400, 32}, 98),
    withTab(97, {"GroupsBox", Kind::CheckedListBox, "Group1|Group2|Group3", {396, 242, 400, 79}}),
    checkRow("CardIDToCheck", {772, 122, 24, 16}, 96),
    checkRow("CardIDFromCheck", {556, 122, 24, 16}, 95),
    withTab(94, {"CardIDFormatSelector", Kind::ComboBox, "Exact|Interval", {612, 74, 176, 21}}),
    withTab(93, {"CancelButton", Kind::Button, "Cancel", {436, 466, 90, 40}}),
    withTab(92, {"ConfirmationButton", Kind::Button, "Add", {307, 466, 90, 40}}),
    headingRow("StatusBar", "", {36, 402, 760, 48}, 91, Qt::AlignLeft | Qt::AlignTop),
    headingRow("label16", "User Specifications:", {36, 26, 760, 32}, 90),
    boxRow("IDToBox", {604, 162, 192, 29}, IDFont, 89),
    boxRow("PhoneBox", {188, 336, 176, 32}, IDFont, 86),
    boxRow("IDFromBox", {396, 162, 184, 29}, IDFont, 85),
    boxRow("AddressBox", {188, 162, 176, 80}, AddressFont, 84, Kind::MultilineTextBox),
    boxRow("SurnameBox", {188, 114, 176, 31}, EntryFont, 83),
    boxRow("NameBox", {188, 66, 176, 31}, EntryFont, 82),
    captionRow("ToLabel", "To:", {604, 114, 192, 32}, 88),
    captionRow("FromLabel", "Exact User ID:", {396, 114, 184, 32}, 87),
    captionRow("label4", "CardID:", {396, 66, 400, 32}, 81),
    captionRow("label3", "Phone:", {36, 336, 120, 32}, 80),
    captionRow("label2", "Address:", {36, 162, 120, 32}, 79),
    captionRow("label1", "Surname:", {36, 114, 120, 32}, 78),
    captionRow("label11", "Name:", {36, 66, 120, 32}, 77),
};

TEST(UserQueryFormTest, BuildsItsControlTableAndTabOrder)
{
    UserQueryForm dialog("Add");
    runDialog(dialog, [](QWidget& form) {
        EXPECT_EQ(form.objectName(), "UserQueryForm");
        EXPECT_EQ(form.size(), QSize(832, 533));
        expectOnlyRows(form, UserQueryRows);
        // Every box is disabled at first, so the focus starts on the button.
        EXPECT_EQ(focusedControl(), "ConfirmationButton");

        for (const char* check : {"NameCheck", "SurnameCheck", "AddressCheck", "PhoneCheck", "CardIDFromCheck",
                                  "GroupMembershipCheck"})
            ClickControl(form, check);
        ChooseFormat(form, 1);
        ClickControl(form, "CardIDToCheck");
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
            EXPECT_EQ(HelpOf(form, "ConfirmationButton"), m.confirmHelp);
            EXPECT_EQ(HelpOf(form, "CancelButton"), "Click this button to cancel this operation");
            test::movePointerOff(form);
            EXPECT_TRUE(test::waitFor([&] { return child<ui::Label>(form, "StatusBar")->text().isEmpty(); }));

            const auto boxes = Confirm(form, asks ? QStringList{"Yes"} : QStringList{});
            if (!asks) {
                EXPECT_TRUE(boxes.empty());
                return;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, Question);
            EXPECT_EQ(boxes[0].caption, m.confirmationCaption);
            EXPECT_EQ(boxes[0].buttons, QStringList({"Yes", "No"}));
            EXPECT_EQ(boxes[0].icon, ui::MessageBoxIcon::Question);
        });
        EXPECT_EQ(result, asks ? ui::DialogResult::OK : ui::DialogResult::Cancel);
    }
}

TEST(UserQueryFormTest, NoKeepsEveryEntryAndTheNextClickAsksAgain)
{
    UserQueryForm dialog("Remove");
    const ui::DialogResult result = runDialog(dialog, [](QWidget& form) {
        ClickControl(form, "NameCheck");
        TypeInto(form, "NameBox", "Ann");
        ChooseFormat(form, 1);
        ClickControl(form, "CardIDFromCheck");
        TypeInto(form, "IDFromBox", "7");
        ClickControl(form, "GroupMembershipCheck");
        ClickControl(form, "SelectAllGroupsButton");

        EXPECT_EQ(Confirm(form, {"No"}).size(), 1u);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(child<ui::CheckBox>(form, "NameCheck")->isChecked());
        EXPECT_EQ(child<ui::TextBox>(form, "NameBox")->text(), "Ann");
        EXPECT_EQ(child<ui::ComboBox>(form, "CardIDFormatSelector")->selectedIndex(), 1);
        EXPECT_EQ(child<ui::TextBox>(form, "IDFromBox")->text(), "7");
        EXPECT_EQ(child<ui::CheckedListBox>(form, "GroupsBox")->checkedCount(), 3);
        EXPECT_EQ(child<ui::Button>(form, "SelectAllGroupsButton")->text(), "Deselect All Groups");

        const auto again = Confirm(form, {"Yes"});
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
        ClickControl(form, "NameCheck");
        ClickControl(form, "CancelButton");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(result, ui::DialogResult::Cancel);
    EXPECT_EQ(noBoxExpected.count(), 0);
}

}  // namespace
}  // namespace Kordex
