#include "dialogs/UserForm.h"

#include "ui/Accessibility.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

constexpr const char* CreateMode = "Create";
constexpr const char* SelectAllGroups = "Select All Groups";
constexpr const char* DeselectAllGroups = "Deselect All Groups";

}  // namespace

UserForm::UserForm(const QString& ConfirmationButtonText)
{
    InitializeComponent();
    ConfirmationButton->setText(ConfirmationButtonText);
    setWindowTitle(IsCreateMode() ? "Users - Add a New User to the System"
                                  : "Users - Edit a Existing User in the System");
}

UserForm::UserForm(const QString& ConfirmationButtonText, const QString& cardID)
    : UserForm(ConfirmationButtonText)
{
    CardIDBox->setText(cardID);
}

void UserForm::InitializeComponent()
{
    const ui::Events<UserForm> userSpecHelp = {.MouseHover = &UserForm::MouseOver_UserSpecs,
                                               .MouseLeave = &UserForm::MouseLeave};

    PhoneBox = add<ui::TextBox>({.name = "PhoneBox", .text = "", .location = {176, 272}, .size = {176, 31},
                                 .tab = 121, .look = ui::EntryFont, .caption = "label3"},
                                userSpecHelp);
    CardIDBox = add<ui::TextBox>({.name = "CardIDBox", .text = "", .location = {592, 64}, .size = {192, 31},
                                  .tab = 120, .look = ui::EntryFont, .caption = "label4"},
                                 userSpecHelp);
    GroupMembershipCheck = add<ui::CheckBox>(
        {.name = "GroupMembershipCheck", .location = {760, 120}, .size = {24, 16}, .tab = 119, .look = ui::CheckOnBand,
        .caption = "label5"},
        {.CheckedChanged = &UserForm::GroupMembershipCheck_CheckedChanged,
         .MouseHover = &UserForm::MouseOver_CheckBox,
         .MouseLeave = &UserForm::MouseLeave});
    SelectAllGroupsButton = add<ui::Button>({.name = "SelectAllGroupsButton", .text = SelectAllGroups,
                                             .location = {384, 272}, .size = {400, 32}, .tab = 118},
                                            {.Click = &UserForm::SelectAllGroupsButton_Click,
                                             .MouseHover = &UserForm::MouseOver_UserSpecs,
                                             .MouseLeave = &UserForm::MouseLeave});
    label5 = add<ui::Label>({.name = "label5", .text = "Group Memberships:", .location = {384, 112},
                             .size = {400, 32}, .tab = 117, .look = ui::FieldCaption});
    GroupsBox = add<ui::CheckedListBox>({.name = "GroupsBox", .location = {384, 160}, .size = {400, 79},
                                         .tab = 116, .items = {"Group1", "Group2", "Group3"}, .caption = "label5"},
                                        userSpecHelp);
    CancelButton = add<ui::Button>({.name = "CancelButton", .text = "Cancel", .location = {424, 400},
                                    .size = {90, 40}, .tab = 115},
                                   {.Click = &UserForm::CancelButton_Click,
                                    .MouseHover = &UserForm::CancelButton_MouseHover,
                                    .MouseLeave = &UserForm::MouseLeave});
    ConfirmationButton = add<ui::Button>({.name = "ConfirmationButton", .location = {295, 400}, .size = {90, 40},
                                          .tab = 114},
                                         {.Click = &UserForm::ConfirmationButton_Click,
                                          .MouseHover = &UserForm::ConfirmationButton_MouseHover,
                                          .MouseLeave = &UserForm::MouseLeave});
    StatusBar = add<ui::Label>({.name = "StatusBar", .location = {24, 328}, .size = {760, 48}, .tab = 113,
                                .look = ui::StatusLine});
    label16 = add<ui::Label>({.name = "label16", .text = "User Specifications:", .location = {24, 16},
                              .size = {760, 32}, .tab = 112, .look = ui::DialogHeading});
    AddressBox = add<ui::TextBox>({.name = "AddressBox", .text = "", .location = {176, 162}, .size = {176, 78},
                                   .tab = 108, .look = ui::AddressFont, .multiline = true, .caption = "label2"},
                                  userSpecHelp);
    SurnameBox = add<ui::TextBox>({.name = "SurnameBox", .text = "", .location = {176, 114}, .size = {176, 31},
                                   .tab = 107, .look = ui::EntryFont, .caption = "label1"},
                                  userSpecHelp);
    NameBox = add<ui::TextBox>({.name = "NameBox", .text = "", .location = {176, 66}, .size = {176, 31},
                                .tab = 106, .look = ui::EntryFont, .caption = "label11"},
                               userSpecHelp);
    label4 = add<ui::Label>({.name = "label4", .text = "CardID:", .location = {384, 64}, .size = {184, 32},
                             .tab = 105, .look = ui::FieldCaption});
    label3 = add<ui::Label>({.name = "label3", .text = "Phone:", .location = {24, 272}, .size = {120, 32},
                             .tab = 104, .look = ui::FieldCaption});
    label2 = add<ui::Label>({.name = "label2", .text = "Address:", .location = {24, 162}, .size = {120, 32},
                             .tab = 103, .look = ui::FieldCaption});
    label1 = add<ui::Label>({.name = "label1", .text = "Surname:", .location = {24, 114}, .size = {120, 32},
                             .tab = 102, .look = ui::FieldCaption});
    label11 = add<ui::Label>({.name = "label11", .text = "Name:", .location = {24, 66}, .size = {120, 32},
                              .tab = 101, .look = ui::FieldCaption});
    configure({.name = "UserForm", .clientSize = {808, 477}}, &UserForm::UserForm_Load);
}

bool UserForm::IsCreateMode() const
{
    return ConfirmationButton->text() == CreateMode;
}

void UserForm::UserForm_Load()
{
    if (IsCreateMode()) {
        GroupsBox->setEnabled(false);
        SelectAllGroupsButton->setEnabled(false);
    } else {
        CardIDBox->setReadOnly(true);
    }
}

bool UserForm::InputValidation()
{
    ui::ValidationReport report;
    report.check(NameBox->text().isEmpty(), "Name property is empty although it is obligatory.\n");
    report.check(CardIDBox->text().isEmpty(), "Card ID property is empty although it is obligatory.\n");
    report.check(!ui::isLegitimateNumber(CardIDBox->text()), "Card ID must be a legitimate number\n");
    report.check(GroupMembershipCheck->isChecked() && GroupsBox->checkedCount() == 0,
                 "In the group memberships checked list box no group is selected to add the new user.\n");
    return report.Show();
}

void UserForm::ConfirmationButton_Click()
{
    if (!InputValidation()
        && ui::confirmed("Are you sure that you want to perform this operation?",
                         IsCreateMode() ? "Create User" : "Edit User"))
        CloseWith(ui::DialogResult::OK);
}

void UserForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

void UserForm::SelectAllGroupsButton_Click()
{
    ui::toggleSelectAll(*SelectAllGroupsButton, *GroupsBox, SelectAllGroups, DeselectAllGroups);
    ui::Accessibility::refreshDescription(*SelectAllGroupsButton);
}

void UserForm::GroupMembershipCheck_CheckedChanged()
{
    ui::followCheck(*GroupMembershipCheck, {GroupsBox, SelectAllGroupsButton});
}

void UserForm::MouseOver_UserSpecs(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserForm::MouseOver_CheckBox(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserForm::ConfirmationButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserForm::CancelButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

QString UserForm::helpFor(const QObject& control) const
{
    return ui::helpFrom(
        control,
        {{NameBox, "Edit this box to set the name of the user(Obligatory Field)"},
         {SurnameBox, "Edit this box to set the surname of the user(Optional)"},
         {AddressBox, "Edit this box to set  the address of the user(Optional)"},
         {PhoneBox, "Edit this box to set  the phone number of the user(Optional)"},
         {CardIDBox, "Edit this box to set the unique card id number of the user(Obligatory Field)"},
         {GroupsBox, "Check the permission groups to add the newly created user inside them(Optional)"},
         {SelectAllGroupsButton, SelectAllGroupsButton->text() == SelectAllGroups
                                     ? "Click this button to give membership to all groups"
                                     : "Click this button to take user's membership from all groups"},
         {GroupMembershipCheck, ui::CheckBoxHelp},
         {ConfirmationButton, IsCreateMode() ? "Click this button to create this user"
                                             : "Click this button to save the changes you have made on this user"},
         {CancelButton, "Click this button to cancel this operation"}});
}

void UserForm::MouseLeave()
{
    StatusBar->setText("");
}

}  // namespace Kordex
