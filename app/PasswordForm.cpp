#include "app/PasswordForm.h"

#include "ui/Looks.h"
#include "ui/MessageBox.h"

namespace Kordex {

namespace {

const char* const Caption = "Kordex - Authentication";

}  // namespace

PasswordForm::PasswordForm()
{
    InitializeComponent();
}

void PasswordForm::InitializeComponent()
{
    CancelButton = add<ui::Button>(
        {.name = "CancelButton", .text = "Cancel", .location = {236, 112}, .size = {90, 40}, .tab = 129},
        {.Click = &PasswordForm::CancelButton_Click});
    ConfirmationButton = add<ui::Button>(
        {.name = "ConfirmationButton", .text = "Login", .location = {123, 112}, .size = {90, 40}, .tab = 128},
        {.Click = &PasswordForm::ConfirmationButton_Click});
    PasswordBox = add<ui::TextBox>({.name = "PasswordBox",
                                    .text = "",
                                    .location = {236, 64},
                                    .size = {192, 31},
                                    .tab = 127,
                                    .anchor = ui::Anchor::Left,
                                    .look = ui::EntryFont,
                                    .passwordChar = QChar('*'),
                                    .caption = "label4"});
    label4 = add<ui::Label>({.name = "label4",
                             .text = "Password:",
                             .location = {28, 64},
                             .size = {184, 32},
                             .tab = 126,
                             .anchor = ui::Anchor::Left,
                             .look = ui::FieldCaption});
    label1 = add<ui::Label>({.name = "label1",
                             .text = "Enter Administrator Password:",
                             .location = {28, 16},
                             .size = {400, 32},
                             .tab = 2,
                             .look = ui::DialogHeading});
    configure({.name = "PasswordForm",
               .text = Caption,
               .clientSize = {456, 173},
               .startPosition = ui::StartPosition::CenterScreen});
}

void PasswordForm::ConfirmationButton_Click()
{
    switch (password_.check(PasswordBox->text())) {
    case AdministratorPassword::Verdict::Matches:
        CloseWith(ui::DialogResult::OK);
        return;
    case AdministratorPassword::Verdict::DoesNotMatch:
        ui::MessageBox::Show("The password you entered is not correct.", Caption, ui::MessageBoxButtons::OK,
                             ui::MessageBoxIcon::Error);
        break;
    case AdministratorPassword::Verdict::StoreUnreadable:
        ui::MessageBox::Show(password_.unreadableMessage(), Caption, ui::MessageBoxButtons::OK,
                             ui::MessageBoxIcon::Error);
        break;
    }
    // A refused entry is gone, and the administrator can type the next one
    // at once. The box takes the focus before it is cleared: a screen reader
    // that hears of the clearing first may pass over the focus that follows.
    PasswordBox->setFocus();
    PasswordBox->setText("");
}

void PasswordForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

}  // namespace Kordex
