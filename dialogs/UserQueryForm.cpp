#include "dialogs/UserQueryForm.h"

#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/Validation.h"

#include <array>

namespace Kordex {

namespace {

// The user filter below the dialog's own heading.
const UserFilterPlace FilterPlace = {.origin = {36, 66}, .phoneRow = 270, .phoneBoxHeight = 32, .selectAllHeight = 32};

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
const Mode* findMode(const QString& text)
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
    if (const Mode* mode = findMode(ConfirmationButtonText))
        setWindowTitle(mode->caption);
}

void UserQueryForm::InitializeComponent()
{
    using F = UserFilter;
    Filter.addCriteriaRows(*this, FilterPlace, 104);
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
    Filter.addFieldRows(*this, FilterPlace, 77);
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
    const Mode* mode = findMode(ConfirmationButton->text());
    if (mode && ui::confirmed("Are you sure that you want to perform this operation?", mode->confirmationCaption))
        CloseWith(ui::DialogResult::OK);
}

void UserQueryForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

void UserQueryForm::ConfirmationButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserQueryForm::CancelButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

QString UserQueryForm::helpFor(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{ConfirmationButton, ConfirmationButton->text() == QLatin1String("Add")
                                                  ? "Click this button to add users to the group"
                                                  : "Click this button to remove the users from the group"},
                         {CancelButton, "Click this button to cancel this operation"}});
}

}  // namespace Kordex
