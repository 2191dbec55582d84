#include "dialogs/UserForm.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Kordex {
namespace {

using namespace test::formcheck;

const QString NameLine = "Name property is empty although it is obligatory.\n";
const QString CardEmptyLine = "Card ID property is empty although it is obligatory.\n";
const QString CardNumberLine = "Card ID must be a legitimate number\n";
const QString GroupLine = "In the group memberships checked list box no group is selected to add the new user.\n";
const QString CreateCaption = "Users - Add a New User to the System";
const QString EditCaption = "Users - Edit a Existing User in the System";


std::vector<Row> userFormRows(const QString& mode)
{
    const ui::Anchor topLeft = ui::Anchor::TopLeft;
    return {
        {"PhoneBox", Kind::TextBox, "", {176, 272, 176, 31}, topLeft, Colours::Default, EntryFont},
        {"CardIDBox", Kind::TextBox, "", {592, 64, 192, 31}, topLeft, Colours::Default, EntryFont},
        {"GroupMembershipCheck", Kind::CheckBox, "", {760, 120, 24, 16}, topLeft, Colours::DarkBack},
        {"SelectAllGroupsButton", Kind::Button, "Select All Groups", {384, 272, 400, 32}},
        {"label5", Kind::Label, "Group Memberships:", {384, 112, 400, 32}, topLeft, Colours::DarkLabel,
         CaptionFont, MiddleLeft},
        {"GroupsBox", Kind::CheckedListBox, "Group1|Group2|Group3", {384, 160, 400, 79}},
        {"CancelButton", Kind::Button, "Cancel", {424, 400, 90, 40}},
        {"ConfirmationButton", Kind::Button, mode, {295, 400, 90, 40}},
        {"StatusBar", Kind::Label, "", {24, 328, 760, 48}, topLeft, Colours::DarkLabel, HeadingFont},
        {"label16", Kind::Label, "User Specifications:", {24, 16, 760, 32}, topLeft, Colours::DarkLabel, HeadingFont,
         MiddleLeft},
        {"AddressBox", Kind::MultilineTextBox, "", {176, 162, 176, 78}, topLeft, Colours::Default,
         {"Microsoft Sans Serif", 9.75}},
        {"SurnameBox", Kind::TextBox, "", {176, 114, 176, 31}, topLeft, Colours::Default, EntryFont},
        {"NameBox", Kind::TextBox, "", {176, 66, 176, 31}, topLeft, Colours::Default, EntryFont},
        {"label4", Kind::Label, "CardID:", {384, 64, 184, 32}, topLeft, Colours::DarkLabel, CaptionFont, MiddleLeft},
        {"label3", Kind::Label, "Phone:", {24, 272, 120, 32}, topLeft, Colours::DarkLabel, CaptionFont, MiddleLeft},
        {"label2", Kind::Label, "Address:", {24, 162, 120, 32}, topLeft, Colours::DarkLabel, CaptionFont, MiddleLeft},
        {"label1", Kind::Label, "Surname:", {24, 114, 120, 32}, topLeft, Colours::DarkLabel, CaptionFont, MiddleLeft},
        {"label11", Kind::Label, "Name:", {24, 66, 120, 32}, topLeft, Colours::DarkLabel, CaptionFont, MiddleLeft},
    };
}

// The controls of a shown editor, as a user reaches them.
struct Editor {
    explicit Editor(QWidget& form)
        : form(form),
          name(*test::child<ui::TextBox>(form, "NameBox")),
          surname(*test::child<ui::TextBox>(form, "SurnameBox")),
          address(*test::child<ui::TextBox>(form, "AddressBox")),
          phone(*test::child<ui::TextBox>(form, "PhoneBox")),
          cardID(*test::child<ui::TextBox>(form, "CardIDBox")),
          groupCheck(*test::child<ui::CheckBox>(form, "GroupMembershipCheck")),
          groups(*test::child<ui::CheckedListBox>(form, "GroupsBox")),
          selectAll(*test::child<ui::Button>(form, "SelectAllGroupsButton")),
          confirm(*test::child<ui::Button>(form, "ConfirmationButton")),
          cancel(*test::child<ui::Button>(form, "CancelButton")),
          status(*test::child<ui::Label>(form, "StatusBar"))
    {
    }

    void clickGroup(int index)
    {
        test::click(*groups.viewport(), groups.visualItemRect(groups.item(index)).center());
    }

    QList<bool> groupChecks() const
    {
        QList<bool> checks;
        for (int i = 0; i < groups.count(); ++i)
            checks << groups.isItemChecked(i);
        return checks;
    }

    bool groupBlockEnabled() const
    {
        EXPECT_EQ(groups.isEnabled(), selectAll.isEnabled());
        return groups.isEnabled();
    }

    QWidget& form;
    ui::TextBox& name;
    ui::TextBox& surname;
    ui::TextBox& address;
    ui::TextBox& phone;
    ui::TextBox& cardID;
    ui::CheckBox& groupCheck;
    ui::CheckedListBox& groups;
    ui::Button& selectAll;
    ui::Button& confirm;
    ui::Button& cancel;
    ui::Label& status;
};

// Opens an editor in the given mode, runs the actions on it once it is on
// screen and returns its verdict. The actions must end by closing it.
ui::DialogResult runEditor(UserForm& dialog, const std::function<void(Editor&)>& actions)
{
    test::onNextDialog<UserForm>([&](UserForm& shown) {
        Editor editor(shown);
        actions(editor);
    });
    return dialog.ShowDialog();
}

TEST(UserFormTest, BuildsItsControlTableInEveryMode)
{
    struct ModeCase {
        QString mode;
        QString caption;
        QStringList focusOrder;
    };
    const std::vector<ModeCase> cases = {
        {"Create", CreateCaption,
         {"NameBox", "SurnameBox", "AddressBox", "ConfirmationButton", "CancelButton", "GroupMembershipCheck",
          "CardIDBox", "PhoneBox"}},
        {"Edit", EditCaption,
         {"NameBox", "SurnameBox", "AddressBox", "ConfirmationButton", "CancelButton", "GroupsBox",
          "SelectAllGroupsButton", "GroupMembershipCheck", "CardIDBox", "PhoneBox"}},
        {"create", EditCaption,
         {"NameBox", "SurnameBox", "AddressBox", "ConfirmationButton", "CancelButton", "GroupsBox",
          "SelectAllGroupsButton", "GroupMembershipCheck", "CardIDBox", "PhoneBox"}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        UserForm dialog(c.mode);
        runEditor(dialog, [&](Editor& editor) {
            expectTable(editor.form, c.caption, {808, 477}, userFormRows(c.mode), c.focusOrder);
            test::click(editor.cancel);
        });
    }
}

TEST(UserFormTest, LoadAppliesTheMode)
{
    struct LoadCase {
        QString mode;
        bool cardIDEditable;
        bool groupBlockEnabled;
    };
    const std::vector<LoadCase> cases = {
        {"Create", true, false},
        {"Edit", false, true},
        {"create", false, true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        UserForm dialog(c.mode);
        runEditor(dialog, [&](Editor& editor) {
            EXPECT_FALSE(editor.groupCheck.isChecked());
            EXPECT_TRUE(editor.groupCheck.isEnabled());
            EXPECT_EQ(editor.groupBlockEnabled(), c.groupBlockEnabled);
            test::type(editor.cardID, "42");
            EXPECT_EQ(editor.cardID.text(), c.cardIDEditable ? "42" : "");
            test::click(editor.cancel);
        });
    }
}

TEST(UserFormTest, EditModeShowsTheHandedOverCardIDReadOnly)
{
    UserForm dialog("Edit", "1234");
    runEditor(dialog, [](Editor& editor) {
        EXPECT_EQ(editor.cardID.text(), "1234");
        EXPECT_TRUE(editor.cardID.isReadOnly());
        for (const ui::TextBox* box : {&editor.name, &editor.surname, &editor.address, &editor.phone})
            EXPECT_EQ(box->text(), "");
        test::type(editor.cardID, "9");
        EXPECT_EQ(editor.cardID.text(), "1234");
        test::click(editor.cancel);
    });
}

struct RuleCase {
    const char* what;
    QString mode;
    QString name;
    QString cardID;  // typed in create mode, handed over otherwise (none when empty)
    bool tick = false;
    int group = -1;  // the group checked by the user, -1 for none
    QString lines;   // empty: no errors, the confirmation follows
};

TEST(UserFormTest, ValidatesEveryRuleThenAsksForConfirmation)
{
    const std::vector<RuleCase> cases = {
        {"nothing entered", "Create", "", "", false, -1, NameLine + CardEmptyLine + CardNumberLine},
        {"empty card ID gives both card lines", "Create", "Ali", "", false, -1, CardEmptyLine + CardNumberLine},
        {"card ID of blanks is not empty", "Create", "Ali", "   ", false, -1, CardNumberLine},
        {"card ID out of range", "Create", "Ali", "2147483648", false, -1, CardNumberLine},
        {"card ID with a letter", "Create", "Ali", "12a", false, -1, CardNumberLine},
        {"name of blanks, negative card ID", "Create", "   ", "-5", false, -1, ""},
        {"smallest card ID", "Create", "Ali", "-2147483648", false, -1, ""},
        {"ticked without a group", "Create", "Ali", "42", true, -1, GroupLine},
        {"ticked with a group", "Create", "Ali", "42", true, 1, ""},
        {"unticked without a group", "Create", "Ali", "42", false, -1, ""},
        {"all four rules fail", "Create", "", "", true, -1, NameLine + CardEmptyLine + CardNumberLine + GroupLine},
        {"edit with the handed card ID", "Edit", "Ali", "42", false, -1, ""},
        {"edit, ticked without a group", "Edit", "Ali", "42", true, -1, GroupLine},
        {"edit, ticked with a group", "Edit", "Ali", "42", true, 2, ""},
        {"edit without a card ID", "Edit", "Ali", "", false, -1, CardEmptyLine + CardNumberLine},
        {"lower-case create edits", "create", "Ali", "42", false, -1, ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool createMode = c.mode == "Create";
        const bool valid = c.lines.isEmpty();
        test::MessageBoxProbe probe({valid ? "Yes" : "OK"});
        auto dialog = createMode || c.cardID.isEmpty() ? std::make_unique<UserForm>(c.mode)
                                                       : std::make_unique<UserForm>(c.mode, c.cardID);
        const ui::DialogResult result = runEditor(*dialog, [&](Editor& editor) {
            if (!c.name.isEmpty())
                test::type(editor.name, c.name);
            if (createMode && !c.cardID.isEmpty())
                test::type(editor.cardID, c.cardID);
            if (c.tick)
                test::click(editor.groupCheck);
            if (c.group >= 0) {
                editor.clickGroup(c.group);
                editor.clickGroup(c.group);
            }
            test::click(editor.confirm);
            if (!valid) {
                EXPECT_TRUE(editor.form.isVisible());
                EXPECT_EQ(editor.name.text(), c.name);
                EXPECT_EQ(editor.cardID.text(), c.cardID);
                test::click(editor.cancel);
            }
        });
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& box = probe.only();
        if (valid) {
            EXPECT_EQ(result, ui::DialogResult::OK);
            expectQuestion(box, createMode ? "Create User" : "Edit User");
        } else {
            EXPECT_EQ(result, ui::DialogResult::Cancel);
            expectReport(box, ReportHeader + c.lines);
        }
    }
}

TEST(UserFormTest, NoKeepsEveryEntryAndAFreshClickAsksAgain)
{
    test::MessageBoxProbe probe({"No", "Yes"});
    UserForm dialog("Create");
    const ui::DialogResult result = runEditor(dialog, [&](Editor& editor) {
        test::type(editor.name, "Ali");
        test::type(editor.surname, "Veli");
        test::type(editor.address, "Main street");
        test::key(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Ankara");
        test::type(editor.phone, "555 0101");
        test::type(editor.cardID, "42");
        test::click(editor.groupCheck);
        editor.clickGroup(2);
        editor.clickGroup(2);
        test::click(editor.confirm);
        EXPECT_EQ(probe.count(), 1);
        EXPECT_TRUE(editor.form.isVisible());
        EXPECT_EQ(editor.name.text(), "Ali");
        EXPECT_EQ(editor.surname.text(), "Veli");
        EXPECT_EQ(editor.address.text(), "Main street\nAnkara");
        EXPECT_EQ(editor.phone.text(), "555 0101");
        EXPECT_EQ(editor.cardID.text(), "42");
        EXPECT_TRUE(editor.groupCheck.isChecked());
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, true}));
        test::click(editor.confirm);
    });
    EXPECT_EQ(result, ui::DialogResult::OK);
    EXPECT_EQ(probe.count(), 2);
}

TEST(UserFormTest, CancelAndTheCloseBoxCloseWithCancelWithoutAnyCheck)
{
    for (const QString mode : {"Create", "Edit"}) {
        for (const bool byCloseBox : {false, true}) {
            SCOPED_TRACE((mode + (byCloseBox ? " close box" : " Cancel")).toStdString());
            test::MessageBoxProbe probe(QStringList{});
            UserForm dialog(mode);
            const ui::DialogResult result = runEditor(dialog, [&](Editor& editor) {
                test::click(editor.groupCheck);
                if (byCloseBox)
                    test::closeBox(editor.form);
                else
                    test::click(editor.cancel);
            });
            EXPECT_EQ(result, ui::DialogResult::Cancel);
            EXPECT_EQ(probe.count(), 0);
        }
    }
}

TEST(UserFormTest, GroupBlockFollowsTheCheckBoxAndKeepsItsChecks)
{
    // Create mode locks the block until the first tick; edit mode leaves it
    // open until the first untick.
    for (const QString mode : {"Create", "Edit"}) {
        SCOPED_TRACE(mode.toStdString());
        const bool createMode = mode == "Create";
        UserForm dialog(mode);
        runEditor(dialog, [&](Editor& editor) {
            EXPECT_EQ(editor.groupBlockEnabled(), !createMode);
            editor.clickGroup(0);
            editor.clickGroup(0);
            EXPECT_EQ(editor.groupChecks(), QList<bool>({!createMode, false, false}));

            test::click(editor.groupCheck);
            EXPECT_TRUE(editor.groupBlockEnabled());
            test::click(editor.selectAll);
            EXPECT_EQ(editor.groupChecks(), QList<bool>({true, true, true}));
            EXPECT_EQ(editor.selectAll.text(), "Deselect All Groups");
            editor.clickGroup(1);
            editor.clickGroup(1);
            const QList<bool> checks = {true, false, true};
            EXPECT_EQ(editor.groupChecks(), checks);

            test::click(editor.groupCheck);
            EXPECT_FALSE(editor.groupBlockEnabled());
            // Disabled, the block takes no input and keeps what it had.
            editor.clickGroup(1);
            editor.clickGroup(1);
            test::click(editor.selectAll);
            EXPECT_EQ(editor.groupChecks(), checks);
            EXPECT_EQ(editor.selectAll.text(), "Deselect All Groups");

            test::click(editor.groupCheck);
            EXPECT_TRUE(editor.groupBlockEnabled());
            EXPECT_EQ(editor.groupChecks(), checks);
            test::click(editor.cancel);
        });
    }
}

TEST(UserFormTest, GroupsBoxSelectsOnTheFirstClickAndTogglesOnTheNext)
{
    UserForm dialog("Edit");
    runEditor(dialog, [](Editor& editor) {
        editor.clickGroup(0);
        EXPECT_EQ(editor.groups.currentRow(), 0);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, false}));
        editor.clickGroup(0);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({true, false, false}));
        editor.clickGroup(0);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, false}));
        editor.clickGroup(2);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, false}));
        editor.clickGroup(2);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, true}));
        test::click(editor.cancel);
    });
}

TEST(UserFormTest, SelectAllOverwritesTheChecksAndFlipsItsWordingAndHelp)
{
    UserForm dialog("Edit");
    runEditor(dialog, [](Editor& editor) {
        editor.clickGroup(1);
        editor.clickGroup(1);
        EXPECT_TRUE(test::hover(editor.selectAll));
        EXPECT_EQ(editor.status.text(), "Click this button to give membership to all groups");
        test::click(editor.selectAll);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({true, true, true}));
        EXPECT_EQ(editor.selectAll.text(), "Deselect All Groups");
        test::movePointerOff(editor.form);
        EXPECT_TRUE(test::hover(editor.selectAll));
        EXPECT_EQ(editor.status.text(), "Click this button to take user's membership from all groups");
        test::click(editor.selectAll);
        EXPECT_EQ(editor.groupChecks(), QList<bool>({false, false, false}));
        EXPECT_EQ(editor.selectAll.text(), "Select All Groups");
        test::click(editor.cancel);
    });
}

TEST(UserFormTest, HoverShowsEachControlsHelpAndLeavingClearsIt)
{
    struct HelpRow {
        const char* control;
        const char* text;
    };
    const std::vector<HelpRow> common = {
        {"NameBox", "Edit this box to set the name of the user(Obligatory Field)"},
        {"SurnameBox", "Edit this box to set the surname of the user(Optional)"},
        {"AddressBox", "Edit this box to set  the address of the user(Optional)"},
        {"PhoneBox", "Edit this box to set  the phone number of the user(Optional)"},
        {"CardIDBox", "Edit this box to set the unique card id number of the user(Obligatory Field)"},
        {"GroupsBox", "Check the permission groups to add the newly created user inside them(Optional)"},
        {"SelectAllGroupsButton", "Click this button to give membership to all groups"},
        {"GroupMembershipCheck", "Check this box to activate this control."},
        {"CancelButton", "Click this button to cancel this operation"},
    };
    struct ModeHelp {
        QString mode;
        const char* confirmText;
    };
    const std::vector<ModeHelp> modes = {
        {"Create", "Click this button to create this user"},
        {"Edit", "Click this button to save the changes you have made on this user"},
        {"create", "Click this button to save the changes you have made on this user"},
    };
    for (const ModeHelp& m : modes) {
        SCOPED_TRACE(m.mode.toStdString());
        UserForm dialog(m.mode);
        runEditor(dialog, [&](Editor& editor) {
            EXPECT_EQ(editor.status.text(), "");
            if (m.mode == "Create")
                test::click(editor.groupCheck);
            std::vector<HelpRow> rows = common;
            rows.push_back({"ConfirmationButton", m.confirmText});
            for (const HelpRow& row : rows) {
                SCOPED_TRACE(row.control);
                EXPECT_TRUE(test::hover(*test::child<QWidget>(editor.form, row.control)));
                EXPECT_EQ(editor.status.text(), row.text);
                test::movePointerOff(editor.form);
                EXPECT_TRUE(test::waitFor([&] { return editor.status.text().isEmpty(); }));
            }
            test::click(editor.cancel);
        });
    }
}

TEST(UserFormTest, DisabledGroupControlsShowNoHelp)
{
    UserForm dialog("Create");
    runEditor(dialog, [](Editor& editor) {
        for (QWidget* control : {static_cast<QWidget*>(&editor.groups), static_cast<QWidget*>(&editor.selectAll)}) {
            SCOPED_TRACE(control->objectName().toStdString());
            // Ten hover delays: long enough for a hover that should not come.
            EXPECT_FALSE(test::hover(*control, 10 * ui::hoverDelay()));
            EXPECT_EQ(editor.status.text(), "");
        }
        test::click(editor.cancel);
    });
}

TEST(UserFormTest, EnterStartsALineOnlyInTheAddressAndEscapeDoesNotCancel)
{
    test::MessageBoxProbe probe(QStringList{});
    UserForm dialog("Create");
    runEditor(dialog, [&](Editor& editor) {
        test::type(editor.name, "Ali");
        test::key(Qt::Key_Return);
        test::key(Qt::Key_Escape);
        test::type(editor.address, "Main street");
        test::key(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Ankara");
        EXPECT_EQ(editor.address.text(), "Main street\nAnkara");
        EXPECT_EQ(editor.name.text(), "Ali");
        EXPECT_TRUE(editor.form.isVisible());
        EXPECT_EQ(probe.count(), 0);
        test::click(editor.cancel);
    });
}

}  // namespace
}  // namespace Kordex
