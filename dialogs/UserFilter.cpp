#include "dialogs/UserFilter.h"

#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserQueryForm.h"

#include "ui/Accessibility.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

constexpr int ExactMode = 0;
constexpr int IntervalMode = 1;

constexpr const char* SelectAllGroups = "Select All Groups";
constexpr const char* DeselectAllGroups = "Deselect All Groups";

const ui::Look IDFont = {.font = {"Microsoft Sans Serif", 14.25, ui::Regular}};

void setUsable(QWidget& control, bool visible, bool enabled)
{
    control.setVisible(visible);
    control.setEnabled(enabled);
}

bool holdsWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

// One bound of the card ID interval: only its first failure is reported.
void checkBound(ui::ValidationReport& report, const QString& text, const char* emptyMessage,
                const char* wildcardMessage, const char* numberMessage)
{
    report.chain()
        .check(text.isEmpty(), emptyMessage)
        .check(holdsWildcard(text), wildcardMessage)
        .check(!ui::isLegitimateNumber(text), numberMessage);
}

}  // namespace

void UserFilter::Load()
{
    CardIDFormatSelector->setSelectedIndex(ExactMode);
    setUsable(*CardIDToCheck, false, false);
    setUsable(*IDToBox, false, false);
    setUsable(*ToLabel, false, false);
    setUsable(*CardIDFromCheck, true, true);
    FromLabel->setCaptionText("Exact User ID:");
    for (QWidget* control : std::initializer_list<QWidget*>{IDFromBox, IDToBox, NameBox, SurnameBox, AddressBox,
                                                            PhoneBox, GroupsBox, SelectAllGroupsButton})
        control->setEnabled(false);
}

void UserFilter::CardIDFormatSelector_SelectedIndexChanged()
{
    // Every index but Exact lays the block out as an interval, -1 included.
    const bool exact = CardIDFormatSelector->selectedIndex() == ExactMode;
    setUsable(*CardIDToCheck, !exact, !exact);
    setUsable(*IDToBox, !exact, !exact && CardIDToCheck->isChecked());
    setUsable(*ToLabel, !exact, !exact);
    setUsable(*CardIDFromCheck, true, true);
    IDFromBox->setEnabled(CardIDFromCheck->isChecked());
    FromLabel->setCaptionText(exact ? "Exact User ID:" : "From:");
    ui::Accessibility::refreshDescription(*IDFromBox);
}

void UserFilter::NameCheck_CheckedChanged()
{
    ui::followCheck(*NameCheck, {NameBox});
}

void UserFilter::SurnameCheck_CheckedChanged()
{
    ui::followCheck(*SurnameCheck, {SurnameBox});
}

void UserFilter::AddressCheck_CheckedChanged()
{
    ui::followCheck(*AddressCheck, {AddressBox});
}

void UserFilter::PhoneCheck_CheckedChanged()
{
    ui::followCheck(*PhoneCheck, {PhoneBox});
}

void UserFilter::CardIDFromCheck_CheckedChanged()
{
    ui::followCheck(*CardIDFromCheck, {IDFromBox});
}

void UserFilter::CardIDToCheck_CheckedChanged()
{
    ui::followCheck(*CardIDToCheck, {IDToBox});
}

void UserFilter::GroupMembershipCheck_CheckedChanged()
{
    ui::followCheck(*GroupMembershipCheck, {GroupsBox, SelectAllGroupsButton});
}

void UserFilter::SelectAllGroupsButton_Click()
{
    ui::toggleSelectAll(*SelectAllGroupsButton, *GroupsBox, SelectAllGroups, DeselectAllGroups);
    ui::Accessibility::refreshDescription(*SelectAllGroupsButton);
}

void UserFilter::MouseOver_UserSpecs(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserFilter::MouseOver_CheckBox(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

QString UserFilter::helpFor(const QObject& control) const
{
    // Every check box whose hover is wired here enables a criterion, the
    // activity dialog's date and time boxes too.
    if (qobject_cast<const ui::CheckBox*>(&control))
        return ui::CheckBoxHelp;
    const bool exact = CardIDFormatSelector->selectedIndex() == ExactMode;
    const bool selectWording = SelectAllGroupsButton->text() == QLatin1String(SelectAllGroups);
    return ui::helpFrom(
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
            checkBound(report, from, "From ID property is empty although it is enabled.\n",
                       "No wildcards allowed in the From ID property.\n", "From ID must be a legitimate number\n");
        if (toTicked)
            checkBound(report, to, "To ID property is empty although it is enabled.\n",
                       "No wildcards allowed in the To ID property.\n", "To ID must be a legitimate number\n");
        if (fromTicked && toTicked) {
            // A bound that is no number has had its own line above.
            const auto lower = ui::parseInt32(from);
            const auto upper = ui::parseInt32(to);
            report.check(lower && upper && *lower > *upper,
                         "Value int the From ID box is greater than the value in the To ID box\n");
        }
    }

    report.check(GroupMembershipCheck->isChecked() && GroupsBox->checkedCount() == 0,
                 "In the group memberships checked list box no group is selected to filter in.\n");
}

template <class Dialog>
void UserFilter::addCriteriaRows(Dialog& dialog, const UserFilterPlace& place, int firstTab)
{
    using F = UserFilter;
    const auto at = [&place](int x, int y) { return ui::Point{place.origin.x + x, place.origin.y + y}; };
    const int tab = firstTab;
    PhoneCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "PhoneCheck", .location = at(96, place.phoneRow + 8),
                                           .size = {24, 16}, .tab = tab, .look = ui::CheckOnBand,
                                           .caption = "label3"}),
        {.CheckedChanged = &F::PhoneCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    AddressCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "AddressCheck", .location = at(96, 104), .size = {24, 16},
                                           .tab = tab - 1, .look = ui::CheckOnBand, .caption = "label2"}),
        {.CheckedChanged = &F::AddressCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    SurnameCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "SurnameCheck", .location = at(96, 56), .size = {24, 16},
                                           .tab = tab - 2, .look = ui::CheckOnBand, .caption = "label1"}),
        {.CheckedChanged = &F::SurnameCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    NameCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "NameCheck", .location = at(96, 8), .size = {24, 16},
                                           .tab = tab - 3, .look = ui::CheckOnBand, .caption = "label11"}),
        {.CheckedChanged = &F::NameCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    GroupMembershipCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "GroupMembershipCheck", .location = at(736, 144),
                                           .size = {24, 16}, .tab = tab - 4, .look = ui::CheckOnBand,
                                           .caption = "label5"}),
        {.CheckedChanged = &F::GroupMembershipCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    SelectAllGroupsButton = wired(
        dialog.template add<ui::Button>({.name = "SelectAllGroupsButton", .text = SelectAllGroups,
                                         .location = at(360, 272), .size = {400, place.selectAllHeight},
                                         .tab = tab - 5}),
        {.Click = &F::SelectAllGroupsButton_Click, .MouseHover = &F::MouseOver_UserSpecs,
         .MouseLeave = &F::MouseLeave});
    label5 = dialog.template add<ui::Label>({.name = "label5", .text = "Group Memberships:", .location = at(360, 136),
                                             .size = {400, 32}, .tab = tab - 6, .look = ui::FieldCaption});
    GroupsBox = wired(
        dialog.template add<ui::CheckedListBox>({.name = "GroupsBox", .location = at(360, 176), .size = {400, 79},
                                                 .tab = tab - 7, .items = {"Group1", "Group2", "Group3"},
                                                 .caption = "label5"}),
        {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    CardIDToCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "CardIDToCheck", .location = at(736, 56), .size = {24, 16},
                                           .tab = tab - 8, .look = ui::CheckOnBand, .caption = "ToLabel"}),
        {.CheckedChanged = &F::CardIDToCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    CardIDFromCheck = wired(
        dialog.template add<ui::CheckBox>({.name = "CardIDFromCheck", .location = at(520, 56), .size = {24, 16},
                                           .tab = tab - 9, .look = ui::CheckOnBand, .caption = "FromLabel"}),
        {.CheckedChanged = &F::CardIDFromCheck_CheckedChanged, .MouseHover = &F::MouseOver_CheckBox,
         .MouseLeave = &F::MouseLeave});
    CardIDFormatSelector = wired(
        dialog.template add<ui::ComboBox>({.name = "CardIDFormatSelector", .location = at(576, 8), .size = {176, 21},
                                           .tab = tab - 10, .items = {"Exact", "Interval"}, .caption = "label4"}),
        {.SelectedIndexChanged = &F::CardIDFormatSelector_SelectedIndexChanged,
         .MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
}

template <class Dialog>
void UserFilter::addFieldRows(Dialog& dialog, const UserFilterPlace& place, int lastTab)
{
    using F = UserFilter;
    const auto at = [&place](int x, int y) { return ui::Point{place.origin.x + x, place.origin.y + y}; };
    const int tab = lastTab;
    IDToBox = wired(dialog.template add<ui::TextBox>({.name = "IDToBox", .location = at(568, 96), .size = {192, 29},
                                                      .tab = tab + 12, .look = IDFont, .caption = "ToLabel"}),
                    {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    PhoneBox = wired(dialog.template add<ui::TextBox>({.name = "PhoneBox", .location = at(152, place.phoneRow),
                                                       .size = {176, place.phoneBoxHeight}, .tab = tab + 9,
                                                       .look = IDFont, .caption = "label3"}),
                     {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    IDFromBox = wired(dialog.template add<ui::TextBox>({.name = "IDFromBox", .location = at(360, 96),
                                                        .size = {184, 29}, .tab = tab + 8, .look = IDFont,
                                                        .caption = "FromLabel"}),
                      {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    AddressBox = wired(dialog.template add<ui::TextBox>({.name = "AddressBox", .location = at(152, 96),
                                                         .size = {176, 80}, .tab = tab + 7, .look = ui::AddressFont,
                                                         .multiline = true, .caption = "label2"}),
                       {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    SurnameBox = wired(dialog.template add<ui::TextBox>({.name = "SurnameBox", .location = at(152, 48),
                                                         .size = {176, 31}, .tab = tab + 6, .look = ui::EntryFont,
                                                         .caption = "label1"}),
                       {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    NameBox = wired(dialog.template add<ui::TextBox>({.name = "NameBox", .location = at(152, 0), .size = {176, 31},
                                                      .tab = tab + 5, .look = ui::EntryFont, .caption = "label11"}),
                    {.MouseHover = &F::MouseOver_UserSpecs, .MouseLeave = &F::MouseLeave});
    ToLabel = dialog.template add<ui::Label>({.name = "ToLabel", .text = "To:", .location = at(568, 48),
                                              .size = {192, 32}, .tab = tab + 11, .look = ui::FieldCaption});
    FromLabel = dialog.template add<ui::Label>({.name = "FromLabel", .text = "From:", .location = at(360, 48),
                                                .size = {184, 32}, .tab = tab + 10, .look = ui::FieldCaption});
    label4 = dialog.template add<ui::Label>({.name = "label4", .text = "CardID:", .location = at(360, 0),
                                             .size = {400, 32}, .tab = tab + 4, .look = ui::FieldCaption});
    label3 = dialog.template add<ui::Label>({.name = "label3", .text = "Phone:", .location = at(0, place.phoneRow),
                                             .size = {120, 32}, .tab = tab + 3, .look = ui::FieldCaption});
    label2 = dialog.template add<ui::Label>({.name = "label2", .text = "Address:", .location = at(0, 96),
                                             .size = {120, 32}, .tab = tab + 2, .look = ui::FieldCaption});
    label1 = dialog.template add<ui::Label>({.name = "label1", .text = "Surname:", .location = at(0, 48),
                                             .size = {120, 32}, .tab = tab + 1, .look = ui::FieldCaption});
    label11 = dialog.template add<ui::Label>({.name = "label11", .text = "Name:", .location = at(0, 0),
                                              .size = {120, 32}, .tab = tab, .look = ui::FieldCaption});
}

template void UserFilter::addCriteriaRows(UserQueryForm&, const UserFilterPlace&, int);
template void UserFilter::addFieldRows(UserQueryForm&, const UserFilterPlace&, int);
template void UserFilter::addCriteriaRows(UserActivityQueryForm&, const UserFilterPlace&, int);
template void UserFilter::addFieldRows(UserActivityQueryForm&, const UserFilterPlace&, int);

}  // namespace Kordex
