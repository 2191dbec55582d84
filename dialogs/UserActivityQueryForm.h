#pragma once

#include "dialogs/UserFilter.h"
#include "ui/Form.h"

#include <QString>

namespace Kordex {

namespace ui {
class Button;
class CheckBox;
class CheckedListBox;
class DateTimePicker;
class Label;
class ListBox;
}  // namespace ui

// The dialog that picks out recorded user activities by door, action, date
// and time and by user, to be queried ("Query") or cleared (any other mode).
class UserActivityQueryForm : public ui::Form<UserActivityQueryForm> {
public:
    explicit UserActivityQueryForm(const QString& ConfirmationButtonText);

    QString helpFor(const QObject& control) const override;

private:
    // The filter adds its rows through this dialog's add().
    friend class UserFilter;

    void InitializeComponent();
    bool InputValidation();

    void UserActivityQueryForm_Load();
    void StartDateCheck_CheckedChanged();
    void EndDateCheck_CheckedChanged();
    void StartTimeCheck_CheckedChanged();
    void EndTimeCheck_CheckedChanged();
    void SelectAllDoorsButton_Click();
    void MouseOver_ActivitySpecs(QObject* sender);
    void ConfirmationButton_Click();
    void CancelButton_Click();
    void ConfirmationButton_MouseHover(QObject* sender);
    void CancelButton_MouseHover(QObject* sender);

    ui::CheckBox* EndTimeCheck = nullptr;
    ui::CheckBox* EndDateCheck = nullptr;
    ui::CheckBox* StartTimeCheck = nullptr;
    ui::CheckBox* StartDateCheck = nullptr;
    ui::Button* CancelButton = nullptr;
    ui::Button* ConfirmationButton = nullptr;
    ui::Label* StatusBar = nullptr;
    ui::Label* label14 = nullptr;
    ui::Label* label15 = nullptr;
    ui::Label* label13 = nullptr;
    ui::Label* label12 = nullptr;
    ui::Label* label10 = nullptr;
    ui::Label* label9 = nullptr;
    ui::Label* label8 = nullptr;
    ui::Label* label7 = nullptr;
    ui::ListBox* EndSecond = nullptr;
    ui::ListBox* EndMinute = nullptr;
    ui::ListBox* StartSecond = nullptr;
    ui::ListBox* EndHour = nullptr;
    ui::ListBox* StartMinute = nullptr;
    ui::ListBox* StartHour = nullptr;
    ui::DateTimePicker* EndDate = nullptr;
    ui::DateTimePicker* StartDate = nullptr;
    ui::CheckedListBox* ActionsBox = nullptr;
    ui::CheckedListBox* DoorsBox = nullptr;
    ui::Button* SelectAllDoorsButton = nullptr;
    UserFilter Filter{StatusBar};
};

}  // namespace Kordex
