#pragma once

#include "passwordstore/AdministratorPassword.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

namespace Kordex {

// Replaces the administrator password: the current one once, the new one
// twice. After a confirmed change the new password is stored, and the next
// login checks against it.
class ChangePasswordForm : public ui::Form<ChangePasswordForm> {
    Q_OBJECT
public:
    ChangePasswordForm();

private:
    void InitializeComponent();
    bool InputValidation();
    void ConfirmationButton_Click();
    void CancelButton_Click();

    ui::TextBox* NewPasswordConfirmationBox = nullptr;
    ui::Label* label3 = nullptr;
    ui::TextBox* NewPasswordBox = nullptr;
    ui::Label* label2 = nullptr;
    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::TextBox* CurrentPasswordBox = nullptr;
    ui::Label* label4 = nullptr;
    ui::Label* label1 = nullptr;

    AdministratorPassword password_;
};

}  // namespace Kordex
