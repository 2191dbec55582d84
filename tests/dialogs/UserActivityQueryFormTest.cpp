#include "dialogs/UserActivityQueryForm.h"

#include "tests/dialogs/UserFilterChecks.h"

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test::formcheck;
using namespace test::userfilter;
using test::child;

QString twoDigits(int last)
{
    QStringList items;
    for (int value = 0; value <= last; ++value)
        items << QString::asprintf("%02d", value);
    return items.join('|');
}

const QString Hours = twoDigits(24);
const QString Sixty = twoDigits(60);

// The full add order, as built and loaded, with the user filter where the
// table puts it.
const FilterPlace Filter = {{16, 312}, 224, 29, 40};

const std::vector<Row> ActivityRows = joined({
    criteriaRows(Filter, 76),
    {
        checkRow("EndTimeCheck", {752, 188, 16, 24}, 65),
        checkRow("EndDateCheck", {752, 108, 16, 24}, 64),
        checkRow("StartTimeCheck", {536, 188, 16, 24}, 63),
        checkRow("StartDateCheck", {536, 108, 16, 24}, 62),
        withTab(61, {"CancelButton", Kind::Button, "Cancel", {416, 704, 90, 40}}),
        withTab(60, {"ConfirmationButton", Kind::Button, "Query", {287, 704, 90, 40}}),
        headingRow("StatusBar", "", {16, 640, 760, 48}, 59, Qt::AlignLeft | Qt::AlignTop),
        captionRow("label16", "User Specifications:", {16, 272, 760, 32}, 58),
        captionRow("label14", "Start Time:", {376, 184, 184, 32}, 56),
        captionRow("label15", "Start Date:", {376, 104, 184, 32}, 55),
        captionRow("label13", "End Time:", {592, 184, 184, 32}, 54),
        captionRow("label12", "End Date:", {592, 104, 184, 32}, 53),
        captionRow("label10", "Time Interval:", {376, 64, 400, 32}, 52),
        captionRow("label9", "Actions:", {168, 64, 184, 32}, 51),
        captionRow("label8", "Doors:", {16, 64, 120, 32}, 50),
        headingRow("label7", "User Activity Query Specifications", {16, 16, 760, 32}, 49),
    },
    fieldRows(Filter, 36),
    {
        withTab(10, {"EndSecond", Kind::ListBox, Sixty, {720, 224, 56, 17}}),
        withTab(9, {"EndMinute", Kind::ListBox, Sixty, {656, 224, 56, 17}}),
        withTab(8, {"StartSecond", Kind::ListBox, Sixty, {504, 224, 56, 17}}),
        withTab(7, {"EndHour", Kind::ListBox, Hours, {592, 224, 56, 17}}),
        withTab(6, {"StartMinute", Kind::ListBox, Sixty, {440, 224, 56, 17}}),
        withTab(5, {"StartHour", Kind::ListBox, Hours, {376, 224, 56, 17}}),
        withTab(4, {"EndDate", Kind::DateTimePicker, "", {592, 144, 184, 20}}),
        withTab(3, {"StartDate", Kind::DateTimePicker, "", {376, 144, 184, 20}}),
        withTab(2, {"ActionsBox", Kind::CheckedListBox, "Pass|Fail", {168, 104, 184, 49}}),
        withTab(0, {"DoorsBox", Kind::CheckedListBox, "Door1|Door2|Door3", {16, 104, 120, 109}}),
        withTab(57, {"SelectAllDoorsButton", Kind::Button, "Select All Doors", {16, 224, 120, 32}}),
    },
});

const char* const TimeChecks[] = {"StartDateCheck", "EndDateCheck", "StartTimeCheck", "EndTimeCheck"};

const QString A1 = "In the doors checked list box no door is selected to filter in.";
const QString A2 = "In the actions checked list box no action is selected to filter in.";
const QString A3 = "Start Date is  greater than the End Date in the time interval panel.";
const QString U1 = "Name property is empty although it is enabled.";

TEST(UserActivityQueryFormTest, BuildsItsControlTableAndTabOrder)
{
    UserActivityQueryForm dialog("Query");
    runDialog(dialog, [](QWidget& form) {
        EXPECT_EQ(form.objectName(), "UserActivityQueryForm");
        EXPECT_EQ(form.size(), QSize(800, 781));
        expectOnlyRows(form, ActivityRows);
        EXPECT_EQ(focusedControl(), "DoorsBox");

        enableEveryFilterBox(form);
        for (const char* check : TimeChecks)
            clickControl(form, check);
        EXPECT_EQ(focusCycle(form, 80), rotatedTo(tabOrder(ActivityRows), focusedControl()));
    });
}

TEST(UserActivityQueryFormTest, EachModeHasItsCaptionAndHelpAndTheSameQuestion)
{
    struct ModeCase {
        QString mode;
        QString caption;
        QString confirmHelp;
    };
    const std::vector<ModeCase> modes = {
        {"Query", "Project Archives - User Activity Query", "Click this button to perform your query"},
        {"Clear", "Project Archives - Clear User Activity Archives", "Click this button to clear the archives"},
        {"query", "Project Archives - Clear User Activity Archives", "Click this button to clear the archives"},
    };
    for (const ModeCase& m : modes) {
        SCOPED_TRACE(m.mode.toStdString());
        UserActivityQueryForm dialog(m.mode);
        const ui::DialogResult result = runDialog(dialog, [&](QWidget& form) {
            EXPECT_EQ(form.windowTitle(), m.caption);
            EXPECT_EQ(child<ui::Button>(form, "ConfirmationButton")->text(), m.mode);
            EXPECT_EQ(helpOf(form, "ConfirmationButton"), m.confirmHelp);
            EXPECT_EQ(helpOf(form, "CancelButton"), "Click this button to cancel this operation");

            clickControl(form, "SelectAllDoorsButton");
            clickItem(form, "ActionsBox", 0);
            const auto boxes = confirmAnswering(form, {"Yes"});
            ASSERT_EQ(boxes.size(), 1u);
            expectQuestion(boxes[0], "Update Archives");
        });
        EXPECT_EQ(result, ui::DialogResult::OK);
    }
}

TEST(UserActivityQueryFormTest, LoadsWithTheDateAndTimeControlsDisabledAndTheirChecksEnablingThem)
{
    struct Enabling {
        const char* check;
        std::vector<const char*> targets;
    };
    const std::vector<Enabling> checks = {
        {"StartDateCheck", {"StartDate"}},
        {"EndDateCheck", {"EndDate"}},
        {"StartTimeCheck", {"StartHour", "StartMinute", "StartSecond"}},
        {"EndTimeCheck", {"EndHour", "EndMinute", "EndSecond"}},
    };
    UserActivityQueryForm dialog("Query");
    runDialog(dialog, [&](QWidget& form) {
        for (const char* always : {"DoorsBox", "ActionsBox", "SelectAllDoorsButton"})
            EXPECT_TRUE(child<QWidget>(form, always)->isEnabled()) << always;
        for (const Enabling& e : checks) {
            SCOPED_TRACE(e.check);
            EXPECT_TRUE(child<QWidget>(form, e.check)->isEnabled());
            for (const bool ticked : {false, true, false, true}) {
                for (const char* target : e.targets)
                    EXPECT_EQ(child<QWidget>(form, target)->isEnabled(), ticked) << target;
                clickControl(form, e.check);
            }
        }
    });
}

TEST(UserActivityQueryFormTest, DoorsAndActionsTickOnOneClickAndSelectAllDoorsToggles)
{
    UserActivityQueryForm dialog("Clear");
    runDialog(dialog, [](QWidget& form) {
        auto& doors = *child<ui::CheckedListBox>(form, "DoorsBox");
        auto& actions = *child<ui::CheckedListBox>(form, "ActionsBox");
        auto& selectAll = *child<ui::Button>(form, "SelectAllDoorsButton");
        const QString help = "Click this button to include all the doors in query";
        clickItem(form, "DoorsBox", 1);
        clickItem(form, "ActionsBox", 1);
        EXPECT_TRUE(doors.isItemChecked(1));
        EXPECT_TRUE(actions.isItemChecked(1));
        clickItem(form, "ActionsBox", 1);
        EXPECT_FALSE(actions.isItemChecked(1));

        EXPECT_EQ(helpOf(form, "SelectAllDoorsButton"), help);
        clickControl(form, "SelectAllDoorsButton");
        EXPECT_EQ(doors.checkedCount(), 3);
        EXPECT_EQ(selectAll.text(), "Deselect All Doors");
        EXPECT_EQ(helpOf(form, "SelectAllDoorsButton"), help);
        clickControl(form, "SelectAllDoorsButton");
        EXPECT_EQ(doors.checkedCount(), 0);
        EXPECT_EQ(selectAll.text(), "Select All Doors");
    });
}

TEST(UserActivityQueryFormTest, ValidatesDoorsActionsAndDatesBeforeTheUserCriteria)
{
    const QDate day(2024, 3, 14);
    const auto at = [day](int dayOffset, int hour, int minute) {
        return QDateTime(day.addDays(dayOffset), QTime(hour, minute));
    };
    struct ValidationCase {
        const char* what;
        std::function<void(QWidget&)> enter;
        QStringList lines;  // empty: validation passes
    };
    // The pickers' values are set directly: the time of day they carry is
    // the one they were built with, which no user input reaches.
    const auto dates = [](QDateTime start, QDateTime end, std::vector<const char*> ticks) {
        return [=](QWidget& form) {
            child<ui::DateTimePicker>(form, "StartDate")->setValue(start);
            child<ui::DateTimePicker>(form, "EndDate")->setValue(end);
            for (const char* check : ticks)
                clickControl(form, check);
        };
    };
    const auto doorsAndPass = [](QWidget& form) {
        clickItem(form, "DoorsBox", 2);
        clickItem(form, "ActionsBox", 0);
    };
    const auto then = [](auto first, auto second) {
        return [=](QWidget& form) {
            first(form);
            second(form);
        };
    };
    const std::vector<const char*> bothDates = {"StartDateCheck", "EndDateCheck"};
    const std::vector<ValidationCase> cases = {
        {"freshly opened", [](QWidget&) {}, {A1, A2}},
        {"a door only", [](QWidget& form) { clickItem(form, "DoorsBox", 0); }, {A2}},
        {"an action only", [](QWidget& form) { clickItem(form, "ActionsBox", 1); }, {A1}},
        {"no door, an empty name", then([](QWidget& form) { clickItem(form, "ActionsBox", 0); },
                                        [](QWidget& form) { clickControl(form, "NameCheck"); }),
         {A1, U1}},
        {"start a day after the end", then(doorsAndPass, dates(at(1, 0, 0), at(0, 23, 59), bothDates)), {A3}},
        {"start a day after the end, only the start ticked",
         then(doorsAndPass, dates(at(1, 0, 0), at(0, 0, 0), {"StartDateCheck"})), {}},
        {"start a day after the end, only the end ticked",
         then(doorsAndPass, dates(at(1, 0, 0), at(0, 0, 0), {"EndDateCheck"})), {}},
        {"the same day, a later time", then(doorsAndPass, dates(at(0, 23, 59), at(0, 0, 0), bothDates)), {}},
        {"the day before, a later time", then(doorsAndPass, dates(at(-1, 23, 59), at(0, 0, 0), bothDates)), {}},
        {"a date unticked after changing it",
         then(doorsAndPass, then(dates(at(5, 0, 0), at(0, 0, 0), bothDates),
                                 [](QWidget& form) { clickControl(form, "StartDateCheck"); })),
         {}},
        {"every failure together",
         then(dates(at(2, 0, 0), at(0, 0, 0), bothDates), [](QWidget& form) { clickControl(form, "NameCheck"); }),
         {A1, A2, A3, U1}},
        {"an end time before the start time",
         then(doorsAndPass,
              [](QWidget& form) {
                  clickControl(form, "StartTimeCheck");
                  clickControl(form, "EndTimeCheck");
                  clickControl(form, "StartHour");
                  for (int down = 0; down < 5; ++down)
                      test::key(Qt::Key_Down);
                  clickControl(form, "EndHour");
                  EXPECT_EQ(child<ui::ListBox>(form, "StartHour")->selectedIndex(), 5);
                  EXPECT_EQ(child<ui::ListBox>(form, "EndHour")->selectedIndex(), 0);
              }),
         {}},
        {"ticked time lists with nothing chosen", then(doorsAndPass, [](QWidget& form) {
             clickControl(form, "StartTimeCheck");
             clickControl(form, "EndTimeCheck");
         }),
         {}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserActivityQueryForm dialog("Query");
        runDialog(dialog, [&](QWidget& form) {
            c.enter(form);
            const bool passes = c.lines.isEmpty();
            const auto boxes = confirmAnswering(form, {passes ? "No" : "OK"});
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, passes ? Question : reportOf(c.lines));
            EXPECT_TRUE(form.isVisible());
        });
    }
}

TEST(UserActivityQueryFormTest, ShowsTheHelpOfEveryActivityControl)
{
    const QString CheckBoxHelp = "Check this box to activate this control.";
    const std::vector<std::pair<const char*, QString>> help = {
        {"DoorsBox", "Check the doors that you want to filter in your query"},
        {"ActionsBox", "Check the actions that you want to filter in your query"},
        {"SelectAllDoorsButton", "Click this button to include all the doors in query"},
        {"StartDate", "Use this control to set the start date of your query"},
        {"StartHour", "Use this control to set the hour value of your query's below time limit"},
        {"StartMinute", "Use this control to set the minute value of your query's below time limit"},
        {"StartSecond", "Use this control to set the second value  of your query's below time limit"},
        {"EndDate", "Use this control to set the end date of your query"},
        {"EndHour", "Use this control to set the hour value of your query's upper time limit"},
        {"EndMinute", "Use this control to set the minute value of your query's upper time limit"},
        {"EndSecond", "Use this control to set the second value  of your user activity query end time"},
        {"StartDateCheck", CheckBoxHelp},
        {"EndDateCheck", CheckBoxHelp},
        {"StartTimeCheck", CheckBoxHelp},
        {"EndTimeCheck", CheckBoxHelp},
    };
    UserActivityQueryForm dialog("Query");
    runDialog(dialog, [&](QWidget& form) {
        for (const char* check : TimeChecks)
            clickControl(form, check);
        for (const auto& [control, text] : help) {
            SCOPED_TRACE(control);
            EXPECT_EQ(helpOf(form, control), text);
            test::movePointerOff(form);
            EXPECT_TRUE(test::waitFor([&] { return child<ui::Label>(form, "StatusBar")->text().isEmpty(); }));
        }
    });
}

}  // namespace
}  // namespace Kordex
