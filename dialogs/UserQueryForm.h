#pragma once

#include "dialogs/UserFilter.h"
#include "ui/Form.h"

#include <QString>

namespace Kordex {

namespace ui {
class Button;
class Label;
}  // namespace ui

// The dialog that picks out users for one operation, named by its mode:
// "Add" or "Remove" users of a permission group, or "Delete" users.
class UserQueryForm : public ui::Form<UserQueryForm> {
public:
    explicit UserQueryForm(const QString& ConfirmationButtonText);

    QString helpFor(const QObject& control) const override;

private:
    // The filter adds its rows through this dialog's add().
    friend class UserFilter;

    void InitializeComponent();
    bool InputValidation();

    void UserQueryForm_Load();
    void ConfirmationButton_Click();
    void CancelButton_Click();
    void ConfirmationButton_MouseHover(QObject* sender);
    void CancelButton_MouseHover(QObject* sender);

    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::Label* StatusBar = nullptr;
    UserFilter Filter{StatusBar};
};

}  // namespace Kordex
