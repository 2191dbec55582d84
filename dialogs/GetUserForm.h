#pragma once

#include "ui/Form.h"

#include <QString>

namespace Kordex {

namespace ui {
class Button;
class Label;
class TextBox;
}  // namespace ui

// Asks for the card ID of the user to edit before the user editor opens.
class GetUserForm : public ui::Form<GetUserForm> {
public:
    GetUserForm();

    // The card ID as confirmed, so that the editor can show whom it edits;
    // empty unless the dialog closed with OK.
    QString ConfirmedCardID() const { return confirmedCardID_; }

private:
    void InitializeComponent();
    bool InputValidation();

    void ConfirmationButton_Click();
    void CancelButton_Click();

    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::Label* label1 = nullptr;
    ui::TextBox* CardIDBox = nullptr;
    ui::Label* label4 = nullptr;

    QString confirmedCardID_;
};

}  // namespace Kordex
