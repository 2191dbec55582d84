#pragma once

#include "ui/Form.h"

namespace Kordex {

namespace ui {
class Button;
class CheckBox;
class CheckedListBox;
class ComboBox;
class Label;
class TextBox;
class ValidationReport;
}  // namespace ui

class UserActivityQueryForm;
class UserQueryForm;

// Where a dialog's table puts the filter: origin is the Name caption's
// location; the two dialogs' tables differ only in the phone row's distance
// below it, the phone box's height and the select-all button's height.
struct UserFilterPlace {
    ui::Point origin;
    int phoneRow = 0;
    int phoneBoxHeight = 0;
    int selectAllHeight = 0;
};

// The user criteria that both query dialogs share: name, surname, address,
// phone, card ID (exact or an interval) and group membership. It is not a
// window: it adds its rows to its dialog, in two blocks of the dialog's add
// order, keeps them and wires their events here, so both dialogs look and
// behave alike.
class UserFilter {
public:
    // The dialog's status line, read when a hover handler runs; the dialog
    // creates it in the middle of its add order.
    explicit UserFilter(ui::Label* const& statusBar) : StatusBar(statusBar) {}

    // Wires a row's events to this filter and hands the control back, so that
    // each row of a dialog stays one statement.
    template <class Kind>
    Kind* wired(Kind* control, const ui::Events<UserFilter>& on)
    {
        ui::wire(control, this, on);
        return control;
    }

    // The help text of a control whose hover is wired to this filter, in the
    // current state: what its hover handler shows and what describes it.
    QString helpFor(const QObject& control) const;

private:
    friend class UserQueryForm;
    friend class UserActivityQueryForm;

    // The rows that lie in front of the dialog's own: the enabling boxes,
    // the groups and the card ID format, tab indexes counting down from
    // firstTab.
    template <class Dialog>
    void addCriteriaRows(Dialog& dialog, const UserFilterPlace& place, int firstTab);
    // The rows behind the dialog's own: the text boxes and their captions,
    // above the tab index of the Name caption, lastTab.
    template <class Dialog>
    void addFieldRows(Dialog& dialog, const UserFilterPlace& place, int lastTab);

    // The dialog's Load runs this: Exact mode, every box disabled.
    void Load();
    // Appends a line per failed user criterion to the dialog's report.
    void CheckUserCriteria(ui::ValidationReport& report) const;

    void CardIDFormatSelector_SelectedIndexChanged();
    void NameCheck_CheckedChanged();
    void SurnameCheck_CheckedChanged();
    void AddressCheck_CheckedChanged();
    void PhoneCheck_CheckedChanged();
    void CardIDFromCheck_CheckedChanged();
    void CardIDToCheck_CheckedChanged();
    void GroupMembershipCheck_CheckedChanged();
    void SelectAllGroupsButton_Click();
    void MouseOver_UserSpecs(QObject* sender);
    void MouseOver_CheckBox(QObject* sender);
    void MouseLeave();

    ui::Label* const& StatusBar;

    ui::CheckBox* PhoneCheck = nullptr;
    ui::CheckBox* AddressCheck = nullptr;
    ui::CheckBox* SurnameCheck = nullptr;
    ui::CheckBox* NameCheck = nullptr;
    ui::CheckBox* GroupMembershipCheck = nullptr;
    ui::Button* SelectAllGroupsButton = nullptr;
    ui::Label* label5 = nullptr;
    ui::CheckedListBox* GroupsBox = nullptr;
    ui::CheckBox* CardIDToCheck = nullptr;
    ui::CheckBox* CardIDFromCheck = nullptr;
    ui::ComboBox* CardIDFormatSelector = nullptr;
    ui::Label* label16 = nullptr;
    ui::TextBox* IDToBox = nullptr;
    ui::TextBox* PhoneBox = nullptr;
    ui::TextBox* IDFromBox = nullptr;
    ui::TextBox* AddressBox = nullptr;
    ui::TextBox* SurnameBox = nullptr;
    ui::TextBox* NameBox = nullptr;
    ui::Label* ToLabel = nullptr;
    ui::Label* FromLabel = nullptr;
    ui::Label* label4 = nullptr;
    ui::Label* label3 = nullptr;
    ui::Label* label2 = nullptr;
    ui::Label* label1 = nullptr;
    ui::Label* label11 = nullptr;
};

}  // namespace Kordex
