#include "dialogs/UserActivityQueryForm.h"

#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Looks.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

// The user filter below the dialog's own heading.
const UserFilterPlace FilterPlace = {.origin = {16, 312}, .phoneRow = 224, .phoneBoxHeight = 29, .selectAllHeight = 40};

// "00" up to and including last: the hour lists end at "24", the minute and
// second lists at "60".
QStringList twoDigitItems(int last)
{
    QStringList items;
    for (int value = 0; value <= last; ++value)
        items << QString::number(value).rightJustified(2, u'0');
    return items;
}

}  // namespace

UserActivityQueryForm::UserActivityQueryForm(const QString& ConfirmationButtonText)
{
    InitializeComponent();
    ConfirmationButton->setText(ConfirmationButtonText);
    setWindowTitle(ConfirmationButtonText == QLatin1String("Query")
                       ? "Project Archives - User Activity Query"
                       : "Project Archives - Clear User Activity Archives");
}

void UserActivityQueryForm::InitializeComponent()
{
    using F = UserFilter;
    using Self = UserActivityQueryForm;
    Filter.addCriteriaRows(*this, FilterPlace, 76);
    EndTimeCheck = Filter.wired(
        add<ui::CheckBox>({.name = "EndTimeCheck", .location = {752, 188}, .size = {16, 24}, .tab = 65,
                           .look = ui::CheckOnBand, .caption = "label13"},
                          {.CheckedChanged = &Self::EndTimeCheck_CheckedChanged}),
        {.MouseHover = &F::MouseOver_CheckBox, .MouseLeave = &F::MouseLeave});
    EndDateCheck = Filter.wired(
        add<ui::CheckBox>({.name = "EndDateCheck", .location = {752, 108}, .size = {16, 24}, .tab = 64,
                           .look = ui::CheckOnBand, .caption = "label12"},
                          {.CheckedChanged = &Self::EndDateCheck_CheckedChanged}),
        {.MouseHover = &F::MouseOver_CheckBox, .MouseLeave = &F::MouseLeave});
    StartTimeCheck = Filter.wired(
        add<ui::CheckBox>({.name = "StartTimeCheck", .location = {536, 188}, .size = {16, 24}, .tab = 63,
                           .look = ui::CheckOnBand, .caption = "label14"},
                          {.CheckedChanged = &Self::StartTimeCheck_CheckedChanged}),
        {.MouseHover = &F::MouseOver_CheckBox, .MouseLeave = &F::MouseLeave});
    StartDateCheck = Filter.wired(
        add<ui::CheckBox>({.name = "StartDateCheck", .location = {536, 108}, .size = {16, 24}, .tab = 62,
                           .look = ui::CheckOnBand, .caption = "label15"},
                          {.CheckedChanged = &Self::StartDateCheck_CheckedChanged}),
        {.MouseHover = &F::MouseOver_CheckBox, .MouseLeave = &F::MouseLeave});
    CancelButton = Filter.wired(
        add<ui::Button>({.name = "CancelButton", .text = "Cancel", .location = {416, 704}, .size = {90, 40},
                         .tab = 61},
                        {.Click = &Self::CancelButton_Click, .MouseHover = &Self::CancelButton_MouseHover}),
        {.MouseLeave = &F::MouseLeave});
    ConfirmationButton = Filter.wired(
        add<ui::Button>({.name = "ConfirmationButton", .location = {287, 704}, .size = {90, 40}, .tab = 60},
                        {.Click = &Self::ConfirmationButton_Click,
                         .MouseHover = &Self::ConfirmationButton_MouseHover}),
        {.MouseLeave = &F::MouseLeave});
    StatusBar = add<ui::Label>({.name = "StatusBar", .location = {16, 640}, .size = {760, 48}, .tab = 59,
                                .look = ui::StatusLine});
    Filter.label16 = add<ui::Label>({.name = "label16", .text = "User Specifications:", .location = {16, 272},
                                     .size = {760, 32}, .tab = 58, .look = ui::FieldCaption});
    label14 = add<ui::Label>({.name = "label14", .text = "Start Time:", .location = {376, 184}, .size = {184, 32},
                              .tab = 56, .look = ui::FieldCaption});
    label15 = add<ui::Label>({.name = "label15", .text = "Start Date:", .location = {376, 104}, .size = {184, 32},
                              .tab = 55, .look = ui::FieldCaption});
    label13 = add<ui::Label>({.name = "label13", .text = "End Time:", .location = {592, 184}, .size = {184, 32},
                              .tab = 54, .look = ui::FieldCaption});
    label12 = add<ui::Label>({.name = "label12", .text = "End Date:", .location = {592, 104}, .size = {184, 32},
                              .tab = 53, .look = ui::FieldCaption});
    label10 = add<ui::Label>({.name = "label10", .text = "Time Interval:", .location = {376, 64},
                              .size = {400, 32}, .tab = 52, .look = ui::FieldCaption});
    label9 = add<ui::Label>({.name = "label9", .text = "Actions:", .location = {168, 64}, .size = {184, 32},
                             .tab = 51, .look = ui::FieldCaption});
    label8 = add<ui::Label>({.name = "label8", .text = "Doors:", .location = {16, 64}, .size = {120, 32},
                             .tab = 50, .look = ui::FieldCaption});
    label7 = add<ui::Label>({.name = "label7", .text = "User Activity Query Specifications", .location = {16, 16},
                             .size = {760, 32}, .tab = 49, .look = ui::DialogHeading});
    Filter.addFieldRows(*this, FilterPlace, 36);
    EndSecond = Filter.wired(
        add<ui::ListBox>({.name = "EndSecond", .location = {720, 224}, .size = {56, 17}, .tab = 10,
                          .items = twoDigitItems(60), .caption = "label13", .captionPart = "second"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    EndMinute = Filter.wired(
        add<ui::ListBox>({.name = "EndMinute", .location = {656, 224}, .size = {56, 17}, .tab = 9,
                          .items = twoDigitItems(60), .caption = "label13", .captionPart = "minute"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    StartSecond = Filter.wired(
        add<ui::ListBox>({.name = "StartSecond", .location = {504, 224}, .size = {56, 17}, .tab = 8,
                          .items = twoDigitItems(60), .caption = "label14", .captionPart = "second"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    EndHour = Filter.wired(
        add<ui::ListBox>({.name = "EndHour", .location = {592, 224}, .size = {56, 17}, .tab = 7,
                          .items = twoDigitItems(24), .caption = "label13", .captionPart = "hour"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    StartMinute = Filter.wired(
        add<ui::ListBox>({.name = "StartMinute", .location = {440, 224}, .size = {56, 17}, .tab = 6,
                          .items = twoDigitItems(60), .caption = "label14", .captionPart = "minute"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    StartHour = Filter.wired(
        add<ui::ListBox>({.name = "StartHour", .location = {376, 224}, .size = {56, 17}, .tab = 5,
                          .items = twoDigitItems(24), .caption = "label14", .captionPart = "hour"},
                         {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    EndDate = Filter.wired(
        add<ui::DateTimePicker>({.name = "EndDate", .location = {592, 144}, .size = {184, 20}, .tab = 4,
        .caption = "label12"},
                                {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    StartDate = Filter.wired(
        add<ui::DateTimePicker>({.name = "StartDate", .location = {376, 144}, .size = {184, 20}, .tab = 3,
        .caption = "label15"},
                                {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    ActionsBox = Filter.wired(
        add<ui::CheckedListBox>({.name = "ActionsBox", .location = {168, 104}, .size = {184, 49}, .tab = 2,
                                 .items = {"Pass", "Fail"}, .checkOnClick = true, .threeDCheckBoxes = true,
                                 .caption = "label9"},
                                {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    DoorsBox = Filter.wired(
        add<ui::CheckedListBox>({.name = "DoorsBox", .location = {16, 104}, .size = {120, 109}, .tab = 0,
                                 .items = {"Door1", "Door2", "Door3"}, .checkOnClick = true,
                                 .threeDCheckBoxes = true, .horizontalScrollbar = true, .allowDrop = true,
                                 .caption = "label8"},
                                {.MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    SelectAllDoorsButton = Filter.wired(
        add<ui::Button>({.name = "SelectAllDoorsButton", .text = "Select All Doors", .location = {16, 224},
                         .size = {120, 32}, .tab = 57},
                        {.Click = &Self::SelectAllDoorsButton_Click, .MouseHover = &Self::MouseOver_ActivitySpecs}),
        {.MouseLeave = &F::MouseLeave});
    configure({.name = "UserActivityQueryForm", .text = "Project Archives - User Activity Query",
               .clientSize = {800, 781}},
              &Self::UserActivityQueryForm_Load);
}

void UserActivityQueryForm::UserActivityQueryForm_Load()
{
    for (QWidget* control : std::initializer_list<QWidget*>{StartDate, EndDate, StartHour, StartMinute, StartSecond,
                                                            EndHour, EndMinute, EndSecond})
        control->setEnabled(false);
    Filter.Load();
}

void UserActivityQueryForm::StartDateCheck_CheckedChanged()
{
    ui::followCheck(*StartDateCheck, {StartDate});
}

void UserActivityQueryForm::EndDateCheck_CheckedChanged()
{
    ui::followCheck(*EndDateCheck, {EndDate});
}

void UserActivityQueryForm::StartTimeCheck_CheckedChanged()
{
    ui::followCheck(*StartTimeCheck, {StartHour, StartMinute, StartSecond});
}

void UserActivityQueryForm::EndTimeCheck_CheckedChanged()
{
    ui::followCheck(*EndTimeCheck, {EndHour, EndMinute, EndSecond});
}

void UserActivityQueryForm::SelectAllDoorsButton_Click()
{
    ui::toggleSelectAll(*SelectAllDoorsButton, *DoorsBox, "Select All Doors", "Deselect All Doors");
}

void UserActivityQueryForm::MouseOver_ActivitySpecs(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

QString UserActivityQueryForm::helpFor(const QObject& control) const
{
    return ui::helpFrom(
        control,
        {{DoorsBox, "Check the doors that you want to filter in your query"},
         {ActionsBox, "Check the actions that you want to filter in your query"},
         {SelectAllDoorsButton, "Click this button to include all the doors in query"},
         {StartDate, "Use this control to set the start date of your query"},
         {StartHour, "Use this control to set the hour value of your query's below time limit"},
         {StartMinute, "Use this control to set the minute value of your query's below time limit"},
         {StartSecond, "Use this control to set the second value  of your query's below time limit"},
         {EndDate, "Use this control to set the end date of your query"},
         {EndHour, "Use this control to set the hour value of your query's upper time limit"},
         {EndMinute, "Use this control to set the minute value of your query's upper time limit"},
         {EndSecond, "Use this control to set the second value  of your user activity query end time"},
         {ConfirmationButton, ConfirmationButton->text() == QLatin1String("Query")
                                  ? "Click this button to perform your query"
                                  : "Click this button to clear the archives"},
         {CancelButton, "Click this button to cancel this operation"}});
}

bool UserActivityQueryForm::InputValidation()
{
    ui::ValidationReport report;
    report.check(DoorsBox->checkedCount() == 0, "In the doors checked list box no door is selected to filter in.\n");
    report.check(ActionsBox->checkedCount() == 0,
                 "In the actions checked list box no action is selected to filter in.\n");
    // Whole days only: the pickers carry the time at which they were built.
    report.check(StartDateCheck->isChecked() && EndDateCheck->isChecked()
                     && StartDate->value().date() > EndDate->value().date(),
                 "Start Date is  greater than the End Date in the time interval panel.\n");
    Filter.CheckUserCriteria(report);
    return report.Show();
}

void UserActivityQueryForm::ConfirmationButton_Click()
{
    if (!InputValidation() && ui::confirmed("Are you sure that you want to perform this operation?", "Update Archives"))
        CloseWith(ui::DialogResult::OK);
}

void UserActivityQueryForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

void UserActivityQueryForm::ConfirmationButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

void UserActivityQueryForm::CancelButton_MouseHover(QObject* sender)
{
    ui::showHelp(*StatusBar, helpFor(*sender));
}

}  // namespace Kordex
