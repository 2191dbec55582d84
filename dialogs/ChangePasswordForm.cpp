#include "dialogs/ChangePasswordForm.h"

#include "ui/Looks.h"
#include "ui/MessageBox.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

const char* const Caption = "Project - Password Change";
const char* const ChangedElsewhere =
    "The administrator password was changed by another Kordex window after this dialog checked it, so the new "
    "password was not saved.\n\nClose this dialog: the password set in the other window is in force now.";
const char* const ChangingElsewhere =
    "Another Kordex window is changing the administrator password at this moment, so the new password was not "
    "saved.\n\nClose this dialog: the password set in the other window will be in force.";

}  // namespace

ChangePasswordForm::ChangePasswordForm()
{
    InitializeComponent();
}

void ChangePasswordForm::InitializeComponent()
{
    NewPasswordConfirmationBox = add<ui::TextBox>({.name = "NewPasswordConfirmationBox",
                                                   .text = "",
                                                   .location = {220, 160},
                                                   .size = {192, 31},
                                                   .tab = 138,
                                                   .anchor = ui::Anchor::Left,
                                                   .look = ui::EntryFont,
                                                   .passwordChar = QChar('*'),
                                                   .caption = "label3"});
    label3 = add<ui::Label>({.name = "label3",
                             .text = "Confirm New Password:",
                             .location = {12, 160},
                             .size = {184, 32},
                             .tab = 137,
                             .anchor = ui::Anchor::Left,
                             .look = ui::FieldCaption});
    NewPasswordBox = add<ui::TextBox>({.name = "NewPasswordBox",
                                       .text = "",
                                       .location = {220, 112},
                                       .size = {192, 31},
                                       .tab = 136,
                                       .anchor = ui::Anchor::Left,
                                       .look = ui::EntryFont,
                                       .passwordChar = QChar('*'),
                                       .caption = "label2"});
    label2 = add<ui::Label>({.name = "label2",
                             .text = "New Password:",
                             .location = {12, 112},
                             .size = {184, 32},
                             .tab = 135,
                             .anchor = ui::Anchor::Left,
                             .look = ui::FieldCaption});
    CancelButton = add<ui::Button>(
        {.name = "CancelButton", .text = "Cancel", .location = {220, 224}, .size = {90, 40}, .tab = 134},
        {.Click = &ChangePasswordForm::CancelButton_Click});
    ConfirmationButton = add<ui::Button>(
        {.name = "ConfirmationButton", .text = "Change", .location = {107, 224}, .size = {90, 40}, .tab = 133},
        {.Click = &ChangePasswordForm::ConfirmationButton_Click});
    CurrentPasswordBox = add<ui::TextBox>({.name = "CurrentPasswordBox",
                                           .text = "",
                                           .location = {220, 64},
                                           .size = {192, 31},
                                           .tab = 132,
                                           .anchor = ui::Anchor::Left,
                                           .look = ui::EntryFont,
                                           .passwordChar = QChar('*'),
                                           .caption = "label4"});
    label4 = add<ui::Label>({.name = "label4",
                             .text = "Current Password:",
                             .location = {12, 64},
                             .size = {184, 32},
                             .tab = 131,
                             .anchor = ui::Anchor::Left,
                             .look = ui::FieldCaption});
    label1 = add<ui::Label>({.name = "label1",
                             .text = "Change Administrator Password:",
                             .location = {12, 16},
                             .size = {400, 32},
                             .tab = 130,
                             .look = ui::DialogHeading});
    configure({.name = "ChangePasswordForm", .text = Caption, .clientSize = {424, 301}});
}

bool ChangePasswordForm::InputValidation()
{
    const QString newPassword = NewPasswordBox->text();
    ui::ValidationReport report;
    report.check(newPassword != NewPasswordConfirmationBox->text(),
                 "New Password and Confirm New Password fields do not match\n");
    report.check(newPassword.size() < 6, "New Password is too small;it must be at least six characters length\n");
    report.check(newPassword == CurrentPasswordBox->text(), "New Password is equal to the Current Password\n");
    // A store that cannot be read says nothing about the entry, so it is not
    // blamed on the administrator: the store's own message stands for it.
    const auto verdict = password_.check(CurrentPasswordBox->text());
    const bool unreadable = verdict == AdministratorPassword::Verdict::StoreUnreadable;
    report.check(verdict == AdministratorPassword::Verdict::DoesNotMatch, "Current Password is not correct\n");
    const bool failed = report.Show();
    if (unreadable)
        ui::MessageBox::Show(password_.unreadableMessage(), Caption, ui::MessageBoxButtons::OK,
                             ui::MessageBoxIcon::Error);
    return failed || unreadable;
}

void ChangePasswordForm::ConfirmationButton_Click()
{
    if (InputValidation() || !ui::confirmed("Are you sure that you want to perform this operation?", "Password Change"))
        return;
    QString failure;
    switch (password_.change(CurrentPasswordBox->text(), NewPasswordBox->text(), &failure)) {
    case AdministratorPassword::Change::Done:
        CloseWith(ui::DialogResult::OK);
        return;
    case AdministratorPassword::Change::NotOnDisk:
        // The change is in force, so the dialog has done its work.
        ui::MessageBox::Show(QStringLiteral("The new password is in force, but it may not have reached the disk: "
                                            "%1.\n\nIf the previous password is asked for after a power cut, log in "
                                            "with it and change the password again.")
                                 .arg(failure),
                             Caption, ui::MessageBoxButtons::OK, ui::MessageBoxIcon::Warning);
        CloseWith(ui::DialogResult::OK);
        return;
    case AdministratorPassword::Change::Failed:
        ui::MessageBox::Show(
            QStringLiteral("The new password could not be saved: %1.\n\nThe current password is still in force.")
                .arg(failure),
            Caption, ui::MessageBoxButtons::OK, ui::MessageBoxIcon::Error);
        return;
    case AdministratorPassword::Change::ChangedElsewhere:
        ui::MessageBox::Show(ChangedElsewhere, Caption, ui::MessageBoxButtons::OK, ui::MessageBoxIcon::Error);
        return;
    case AdministratorPassword::Change::ChangingElsewhere:
        ui::MessageBox::Show(ChangingElsewhere, Caption, ui::MessageBoxButtons::OK, ui::MessageBoxIcon::Error);
        return;
    case AdministratorPassword::Change::StoreUnreadable:
        ui::MessageBox::Show(password_.unreadableMessage(), Caption, ui::MessageBoxButtons::OK,
                             ui::MessageBoxIcon::Error);
        return;
    }
}

void ChangePasswordForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

}  // namespace Kordex
