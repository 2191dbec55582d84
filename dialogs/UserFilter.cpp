#include "dialogs/UserFilter.h"

#include "ui/Accessibility.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

constexpr int ExactMode = 0;
constexpr int IntervalMode = 1;

constexpr const char* SelectAllGroups = "Select All Groups";
constexpr const char* DeselectAllGroups = "Deselect All Groups";

void SetUsable(QWidget& control, bool visible, bool enabled)
{
    control.setVisible(visible);
    control.setEnabled(enabled);
}

bool HoldsWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

// One bound of the card ID interval: only its first failure is reported.
void CheckBound(ui::ValidationReport& report, const QString& text, const char* emptyMessage,
                const char* wildcardMessage, const char* numberMessage)
{
    report.chain()
        .check(text.isEmpty(), emptyMessage)
        .check(HoldsWildcard(text), wildcardMessage)
        .check(!ui::IsLegitimateNumber(text), numberMessage);
}

}  // namespace

void UserFilter::Load()
{
    CardIDFormatSelector->setSelectedIndex(ExactMode);
    SetUsable(*CardIDToCheck, false, false);
    SetUsable(*IDToBox, false, false);
    SetUsable(*ToLabel, false, false);
    SetUsable(*CardIDFromCheck, true, true);
    FromLabel->setCaptionText("Exact User ID:");
    for (QWidget* control : std::initializer_list<QWidget*>{IDFromBox, IDToBox, NameBox, SurnameBox, AddressBox,
                                                            PhoneBox, GroupsBox, SelectAllGroupsButton})
        control->setEnabled(false);
}

void UserFilter::CardIDFormatSelector_SelectedIndexChanged()
{
    // Every index but Exact lays the block out as an interval, -1 included.
    const bool exact = CardIDFormatSelector->selectedIndex() == ExactMode;
    SetUsable(*CardIDToCheck, !exact, !exact);
    SetUsable(*IDToBox, !exact, !exact && CardIDToCheck->isChecked());
    SetUsable(*ToLabel, !exact, !exact);
    SetUsable(*CardIDFromCheck, true, true);
    IDFromBox->setEnabled(CardIDFromCheck->isChecked());
    FromLabel->setCaptionText(exact ? "Exact User ID:" : "From:");
    ui::Accessibility::RefreshDescription(*IDFromBox);
}

void UserFilter::NameCheck_CheckedChanged()
{
    ui::FollowCheck(*NameCheck, {NameBox});
}

void UserFilter::SurnameCheck_CheckedChanged()
{
    ui::FollowCheck(*SurnameCheck, {SurnameBox});
}

void UserFilter::AddressCheck_CheckedChanged()
{
    ui::FollowCheck(*AddressCheck, {AddressBox});
}

void UserFilter::PhoneCheck_CheckedChanged()
{
    ui::FollowCheck(*PhoneCheck, {PhoneBox});
}

void UserFilter::CardIDFromCheck_CheckedChanged()
{
    ui::FollowCheck(*CardIDFromCheck, {IDFromBox});
}

void UserFilter::CardIDToCheck_CheckedChanged()
{
    ui::FollowCheck(*CardIDToCheck, {IDToBox});
}

void UserFilter::GroupMembershipCheck_CheckedChanged()
{
    ui::FollowCheck(*GroupMembershipCheck, {GroupsBox, SelectAllGroupsButton});
}

void UserFilter::SelectAllGroupsButton_Click()
{
    ui::ToggleSelectAll(*SelectAllGroupsButton, *GroupsBox, SelectAllGroups, DeselectAllGroups);
    ui::Accessibility::RefreshDescription(*SelectAllGroupsButton);
}

void UserFilter::MouseOver_UserSpecs(QObject* sender)
{
    ui::ShowHelp(*StatusBar, helpFor(*sender));
}

void UserFilter::MouseOver_CheckBox(QObject* sender)
{
    ui::ShowHelp(*StatusBar, helpFor(*sender));
}

QString UserFilter::helpFor(const QObject& control) const
{
    // Every check box whose hover is wired here enables a criterion, the
    // activity dialog's date and time boxes too.
    if (qobject_cast<const ui::CheckBox*>(&control))
        return ui::CheckBoxHelp;
    const bool exact = CardIDFormatSelector->selectedIndex() == ExactMode;
    const bool selectWording = SelectAllGroupsButton->text() == QLatin1String(SelectAllGroups);
    return ui::HelpFrom(
        control,
        {{NameBox, "Fill this box to filter the first name of the user\nWildcards * and ? are accepted"},
         {SurnameBox, "Fill this box to filter the surname of the user\nWildcards * and ? are accepted"},
         {AddressBox, "Fill this box to filter the address of the user\nWildcards * and ? are accepted"},
         {PhoneBox, "Fill this box to filter the phone number of the user\nWildcards * and ? are accepted"},
         {IDFromBox, exact ? "Enter a card id number to filer in your user activity query"
                           : "Enter a card id number to set a below limit for your user activity query"},
         {IDToBox, "Enter a card id number to set an upper limit for your user activity query"},
         {CardIDFormatSelector,
          "Use this control to select the card id selection format which is either exact or interval"},
         {GroupsBox, "Check the permission groups to filter in your query"},
         {SelectAllGroupsButton, selectWording ? "Click this button to select all groups to filter in your query"
                                               : "Click this button to deselect all groups to filter in your query"}});
}

void UserFilter::MouseLeave()
{
    StatusBar->setText("");
}

void UserFilter::CheckUserCriteria(ui::ValidationReport& report) const
{
    report.check(NameCheck->isChecked() && NameBox->text().isEmpty(),
                 "Name property is empty although it is enabled.\n");
    report.check(SurnameCheck->isChecked() && SurnameBox->text().isEmpty(),
                 "Surname property is empty although it is enabled.\n");
    report.check(AddressCheck->isChecked() && AddressBox->text().isEmpty(),
                 "Address property is empty although it is enabled.\n");
    report.check(PhoneCheck->isChecked() && PhoneBox->text().isEmpty(),
                 "Phone property is empty although it is enabled.\n");

    // The exact ID may be a pattern, so it only has to be there; an interval
    // needs plain numbers. Index -1 (the text field cleared) is neither mode.
    const int mode = CardIDFormatSelector->selectedIndex();
    const bool fromTicked = CardIDFromCheck->isChecked();
    const bool toTicked = CardIDToCheck->isChecked();
    const QString from = IDFromBox->text();
    const QString to = IDToBox->text();
    report.check(mode == ExactMode && fromTicked && from.isEmpty(),
                 "Exact User ID property is empty although it is enabled.\n");
    if (mode == IntervalMode) {
        if (fromTicked)
            CheckBound(report, from, "From ID property is empty although it is enabled.\n",
                       "No wildcards allowed in the From ID property.\n", "From ID must be a legitimate number\n");
        if (toTicked)
            CheckBound(report, to, "To ID property is empty although it is enabled.\n",
                       "No wildcards allowed in the To ID property.\n", "To ID must be a legitimate number\n");
        if (fromTicked && toTicked) {
            // A bound that is no number has had its own line above.
            const auto lower = ui::ParseInt32(from);
            const auto upper = ui::ParseInt32(to);
            report.check(lower && upper && *lower > *upper,
                         "Value int the From ID box is greater than the value in the To ID box\n");
        }
    }

    report.check(GroupMembershipCheck->isChecked() && GroupsBox->checkedCount() == 0,
                 "In the group memberships checked list box no group is selected to filter in.\n");
}

}  // namespace Kordex
