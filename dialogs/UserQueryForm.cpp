#include "dialogs/UserQueryForm.h"

#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

#include <array>

namespace Kordex {

namespace {

const ui::Look IDFont = {.font = {"Microsoft Sans Serif", 14.25, ui::Regular}};

struct Mode {
    const char* name;
    const char* caption;
    const char* confirmationCaption;
};

constexpr std::array<Mode, 3> Modes = {{
    {"Add", "Permission Groups - Add User to Group", "Modify Group - Add Users"},
    {"Remove", "Permission Groups - Remove Users from Group", "Modify Group - Remove Users"},
    {"Delete", "Users - Delete Users from the System", "System - Delete Users"},
}};

// The mode a confirm button text names; none for any other text.
const Mode* FindMode(const QString& text)
{
    for (const Mode& mode : Modes)
        if (text == QLatin1String(mode.name))
            return &mode;
    return nullptr;
}

}  // namespace

UserQueryForm::UserQueryForm(const QString& ConfirmationButtonText)
{
    InitializeComponent();
    ConfirmationButton->setText(ConfirmationButtonText);
    if (const Mode* mode = FindMode(ConfirmationButtonText))
        setWindowTitle(mode->caption);
}

void UserQueryForm::InitializeComponent()
{
    using F = UserFilter;
    Filter.PhoneCheck = Filter.wired(
        add<ui::CheckBox>({.name = "PhoneCheck", .location = {132, 344}, .size = {24, 16}, .tab = 104,
                           .look = ui::CheckOnBand, .caption = "label3"}),
        {.CheckedChanged = &F::PhoneCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.AddressCheck = Filter.wired(
        add<ui::CheckBox>({.name = "AddressCheck", .location = {132, 170}, .size = {24, 16}, .tab = 103,
                           .look = ui::CheckOnBand, .caption = "label2"}),
        {.CheckedChanged = &F::AddressCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.SurnameCheck = Filter.wired(
        add<ui::CheckBox>({.name = "SurnameCheck", .location = {132, 122}, .size = {24, 16}, .tab = 102,
                           .look = ui::CheckOnBand, .caption = "label1"}),
        {.CheckedChanged = &F::SurnameCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.NameCheck = Filter.wired(
        add<ui::CheckBox>({.name = "NameCheck", .location = {132, 74}, .size = {24, 16}, .tab = 101,
                           .look = ui::CheckOnBand, .caption = "label11"}),
        {.CheckedChanged = &F::NameCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.GroupMembershipCheck = Filter.wired(
        add<ui::CheckBox>({.name = "GroupMembershipCheck", .location = {772, 210}, .size = {24, 16}, .tab = 100,
                           .look = ui::CheckOnBand, .caption = "label5"}),
        {.CheckedChanged = &F::GroupMembershipCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.SelectAllGroupsButton = Filter.wired(
        add<ui::Button>({.name = "SelectAllGroupsButton", .text = "Select All Groups", .location = {396, 338},
                         .size = {400, 32}, .tab = 99}),
        {.Click = &F::SelectAllGroupsButton_Click, .MouseHover = &F::MouseOver_UserSpecs,
         .MouseLeave = &F::MouseLeave});
    Filter.label5 = add<ui::Label>({.name = "label5", .text = "Group Memberships:", .location = {396, 202},
                                    .size = {400, 32}, .tab = 98, .look = ui::FieldCaption});
    Filter.GroupsBox = Filter.wired(
        add<ui::CheckedListBox>({.name = "GroupsBox", .location = {396, 242}, .size = {400, 79}, .tab = 97,
                                 .items = {"Group1", "Group2", "Group3"}, .caption = "label5"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.CardIDToCheck = Filter.wired(
        add<ui::CheckBox>({.name = "CardIDToCheck", .location = {772, 122}, .size = {24, 16}, .tab = 96,
                           .look = ui::CheckOnBand, .caption = "ToLabel"}),
        {.CheckedChanged = &F::CardIDToCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.CardIDFromCheck = Filter.wired(
        add<ui::CheckBox>({.name = "CardIDFromCheck", .location = {556, 122}, .size = {24, 16}, .tab = 95,
                           .look = ui::CheckOnBand, .caption = "FromLabel"}),
        {.CheckedChanged = &F::CardIDFromCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    Filter.CardIDFormatSelector = Filter.wired(
        add<ui::ComboBox>({.name = "CardIDFormatSelector", .location = {612, 74}, .size = {176, 21}, .tab = 94,
                           .items = {"Exact", "Interval"}, .caption = "label4"}),
        {.SelectedIndexChanged = &F::CardIDFormatSelector_SelectedIndexChanged,
         .MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    CancelButton = Filter.wired(
        add<ui::Button>({.name = "CancelButton", .text = "Cancel", .location = {436, 466}, .size = {90, 40},
                         .tab = 93},
                        {.Click = &UserQueryForm::CancelButton_Click,
                         .MouseHover = &UserQueryForm::CancelButton_MouseHover}),
        {.MouseLeave = &F::MouseLeave});
    ConfirmationButton = Filter.wired(
        add<ui::Button>({.name = "ConfirmationButton", .location = {307, 466}, .size = {90, 40}, .tab = 92},
                        {.Click = &UserQueryForm::ConfirmationButton_Click,
                         .MouseHover = &UserQueryForm::ConfirmationButton_MouseHover}),
        {.MouseLeave = &F::MouseLeave});
    StatusBar = add<ui::Label>({.name = "StatusBar", .location = {36, 402}, .size = {760, 48}, .tab = 91,
                                .look = ui::StatusLine});
    Filter.label16 = add<ui::Label>({.name = "label16", .text = "User Specifications:", .location = {36, 26},
                                     .size = {760, 32}, .tab = 90, .look = ui::DialogHeading});
    Filter.IDToBox = Filter.wired(
        add<ui::TextBox>({.name = "IDToBox", .location = {604, 162}, .size = {192, 29}, .tab = 89, .look = IDFont,
        .caption = "ToLabel"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.PhoneBox = Filter.wired(
        add<ui::TextBox>({.name = "PhoneBox", .location = {188, 336}, .size = {176, 32}, .tab = 86, .look = IDFont,
        .caption = "label3"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.IDFromBox = Filter.wired(
        add<ui::TextBox>({.name = "IDFromBox", .location = {396, 162}, .size = {184, 29}, .tab = 85, .look = IDFont,
        .caption = "FromLabel"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.AddressBox = Filter.wired(
        add<ui::TextBox>({.name = "AddressBox", .location = {188, 162}, .size = {176, 80}, .tab = 84,
                          .look = ui::AddressFont, .multiline = true, .caption = "label2"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.SurnameBox = Filter.wired(
        add<ui::TextBox>({.name = "SurnameBox", .location = {188, 114}, .size = {176, 31}, .tab = 83,
                          .look = ui::EntryFont, .caption = "label1"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.NameBox = Filter.wired(
        add<ui::TextBox>({.name = "NameBox", .location = {188, 66}, .size = {176, 31}, .tab = 82, .look = ui::EntryFont,
        .caption = "label11"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    Filter.ToLabel = add<ui::Label>({.name = "ToLabel", .text = "To:", .location = {604, 114}, .size = {192, 32},
                                     .tab = 88, .look = ui::FieldCaption});
    Filter.FromLabel = add<ui::Label>({.name = "FromLabel", .text = "From:", .location = {396, 114},
                                       .size = {184, 32}, .tab = 87, .look = ui::FieldCaption});
    Filter.label4 = add<ui::Label>({.name = "label4", .text = "CardID:", .location = {396, 66}, .size = {400, 32},
                                    .tab = 81, .look = ui::FieldCaption});
    Filter.label3 = add<ui::Label>({.name = "label3", .text = "Phone:", .location = {36, 336}, .size = {120, 32},
                                    .tab = 80, .look = ui::FieldCaption});
    Filter.label2 = add<ui::Label>({.name = "label2", .text = "Address:", .location = {36, 162}, .size = {120, 32},
                                    .tab = 79, .look = ui::FieldCaption});
    Filter.label1 = add<ui::Label>({.name = "label1", .text = "Surname:", .location = {36, 114}, .size = {120, 32},
                                    .tab = 78, .look = ui::FieldCaption});
    Filter.label11 = add<ui::Label>({.name = "label11", .text = "Name:", .location = {36, 66}, .size = {120, 32},
                                     .tab = 77, .look = ui::FieldCaption});
    configure({.name = "UserQueryForm", .clientSize = {832, 533}}, &UserQueryForm::UserQueryForm_Load);
}

void UserQueryForm::UserQueryForm_Load()
{
    Filter.Load();
}

bool UserQueryForm::InputValidation()
{
    ui::ValidationReport report;
    Filter.CheckUserCriteria(report);
    return report.Show();
}

void UserQueryForm::ConfirmationButton_Click()
{
    if (InputValidation())
        return;
    // An unknown mode has no operation to confirm.
    const Mode* mode = FindMode(ConfirmationButton->text());
    if (mode && ui::Confirmed("Are you sure that you want to perform this operation?", mode->confirmationCaption))
        CloseWith(ui::DialogResult::OK);
}

void UserQueryForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

void UserQueryForm::ConfirmationButton_MouseHover(QObject* sender)
{
    ui::ShowHelp(*StatusBar, helpFor(*sender));
}

void UserQueryForm::CancelButton_MouseHover(QObject* sender)
{
    ui::ShowHelp(*StatusBar, helpFor(*sender));
}

QString UserQueryForm::helpFor(const QObject& control) const
{
    return ui::HelpFrom(control,
                        {{ConfirmationButton, ConfirmationButton->text() == QLatin1String("Add")
                                                  ? "Click this button to add users to the group"
                                                  : "Click this button to remove the users from the group"},
                         {CancelButton, "Click this button to cancel this operation"}});
}

}  // namespace Kordex
