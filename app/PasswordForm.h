#pragma once

#include "passwordstore/AdministratorPassword.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

namespace Kordex {

// The login dialog: asks for the administrator password and closes with OK
// only when it matches. Its verdict decides whether the main window opens.
class PasswordForm : public ui::Form<PasswordForm> {
    Q_OBJECT
public:
    PasswordForm();

private:
    void InitializeComponent();
    void ConfirmationButton_Click();
    void CancelButton_Click();

    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::TextBox* PasswordBox = nullptr;
    ui::Label* label4 = nullptr;
    ui::Label* label1 = nullptr;

    AdministratorPassword password_;
};

}  // namespace Kordex
