#pragma once

#include "ui/Form.h"

#include <QString>

namespace Kordex {

namespace ui {
class Button;
class CheckBox;
class CheckedListBox;
class Label;
class TextBox;
}  // namespace ui

// The user editor. Its mode is the text of its confirm button: "Create" adds
// a new user, any other text edits an existing one.
class UserForm : public ui::Form<UserForm> {
public:
    explicit UserForm(const QString& ConfirmationButtonText);
    // Edit mode for the user whose card ID the fetch dialog confirmed: the ID
    // is shown in the card ID box, which edit mode keeps read-only.
    UserForm(const QString& ConfirmationButtonText, const QString& cardID);

    QString helpFor(const QObject& control) const override;

private:
    void InitializeComponent();
    bool InputValidation();
    bool IsCreateMode() const;

    void UserForm_Load();
    void ConfirmationButton_Click();
    void CancelButton_Click();
    void SelectAllGroupsButton_Click();
    void GroupMembershipCheck_CheckedChanged();
    void MouseOver_UserSpecs(QObject* sender);
    void MouseOver_CheckBox(QObject* sender);
    void ConfirmationButton_MouseHover(QObject* sender);
    void CancelButton_MouseHover(QObject* sender);
    void MouseLeave();

    ui::TextBox* PhoneBox = nullptr;
    ui::TextBox* CardIDBox = nullptr;
    ui::CheckBox* GroupMembershipCheck = nullptr;
    ui::Button* SelectAllGroupsButton = nullptr;
    ui::Label* label5 = nullptr;
    ui::CheckedListBox* GroupsBox = nullptr;
    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::Label* StatusBar = nullptr;
    ui::Label* label16 = nullptr;
    ui::TextBox* AddressBox = nullptr;
    ui::TextBox* SurnameBox = nullptr;
    ui::TextBox* NameBox = nullptr;
    ui::Label* label4 = nullptr;
    ui::Label* label3 = nullptr;
    ui::Label* label2 = nullptr;
    ui::Label* label1 = nullptr;
    ui::Label* label11 = nullptr;
};

}  // namespace Kordex
