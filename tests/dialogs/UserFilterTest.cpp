// The user filter block, driven through both dialogs that carry it: each
// dialog wires the block's rows itself, so each is checked on its own.

#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserQueryForm.h"

#include "tests/dialogs/UserFilterChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Kordex {
namespace {

using namespace test::formcheck;
using namespace test::userfilter;
using test::child;

// Describes one dialog that carries the filter block, so that the tests can drive it without
// knowing which one it is. The form is built by a function instead of being stored, because the
// table below is initialised before main runs, and a QWidget may not be created until there is a
// QApplication.
struct DialogUnderTest {
    const char* name;
    // Builds a new form on each call; the caller owns it.
    std::function<std::unique_ptr<ui::FormBase>()> make;
    // Meets the dialog's own rules, so that only the user criteria decide.
    std::function<void(QWidget&)> meetOwnRules;
    // The dialogs differ in the caption of the final question, while the caption of the error
    // report is the same for both.
    QString confirmationCaption;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DialogUnderTest. Without it a failure would show the parameter as raw bytes.
void PrintTo(const DialogUnderTest& dialog, std::ostream* out)
{
    *out << dialog.name;
}

const std::vector<DialogUnderTest> Dialogs = {
    {"UserQueryForm", [] { return std::make_unique<UserQueryForm>("Add"); }, [](QWidget&) {},
     "Modify Group - Add Users"},
    {"UserActivityQueryForm", [] { return std::make_unique<UserActivityQueryForm>("Query"); },
     [](QWidget& form) {
         clickControl(form, "SelectAllDoorsButton");
         clickItem(form, "ActionsBox", 0);
     },
     "Update Archives"},
};

// Pairs a check box with the text box it enables. The card ID rows are left out because their
// state hangs on the format selector as well as on their ticks.
const char* const TextFilters[][2] = {
    {"NameCheck", "NameBox"}, {"SurnameCheck", "SurnameBox"}, {"AddressCheck", "AddressBox"}, {"PhoneCheck", "PhoneBox"}};
// The order fixes the meaning of Entries::ticks: position i there belongs to name i here. The step
// test also looks names up here to find the tick it expects to change.
const char* const CheckBoxes[] = {"NameCheck",       "SurnameCheck",  "AddressCheck",        "PhoneCheck",
                                  "CardIDFromCheck", "CardIDToCheck", "GroupMembershipCheck"};
// Fixes the order of Entries::texts in the same way; the card ID bounds are at positions 4 and 5.
const char* const Boxes[] = {"NameBox", "SurnameBox", "AddressBox", "PhoneBox", "IDFromBox", "IDToBox"};

bool isTicked(QWidget& form, const char* check)
{
    return child<ui::CheckBox>(form, check)->isChecked();
}

void expectInvariants(QWidget& form)
{
    const auto enabled = [&](const char* name) { return child<QWidget>(form, name)->isEnabled(); };
    const auto visible = [&](const char* name) { return child<QWidget>(form, name)->isVisibleTo(&form); };
    for (const auto& [check, box] : TextFilters) {
        EXPECT_EQ(enabled(box), isTicked(form, check)) << box;
        EXPECT_TRUE(enabled(check)) << check;
    }
    EXPECT_EQ(enabled("IDFromBox"), isTicked(form, "CardIDFromCheck"));
    EXPECT_TRUE(visible("CardIDFromCheck") && enabled("CardIDFromCheck"));
    EXPECT_TRUE(enabled("GroupMembershipCheck"));
    EXPECT_EQ(enabled("GroupsBox"), isTicked(form, "GroupMembershipCheck"));
    EXPECT_EQ(enabled("SelectAllGroupsButton"), isTicked(form, "GroupMembershipCheck"));

    const bool exact = child<ui::ComboBox>(form, "CardIDFormatSelector")->selectedIndex() == 0;
    for (const char* upper : {"ToLabel", "CardIDToCheck", "IDToBox"}) {
        EXPECT_EQ(visible(upper), !exact) << upper;
        if (exact) {
            EXPECT_FALSE(enabled(upper)) << upper;
        }
    }
    if (!exact) {
        EXPECT_TRUE(enabled("ToLabel"));
        EXPECT_TRUE(enabled("CardIDToCheck"));
        EXPECT_EQ(enabled("IDToBox"), isTicked(form, "CardIDToCheck"));
    }
    EXPECT_EQ(child<ui::Label>(form, "FromLabel")->text(), exact ? "Exact User ID:" : "From:");
}

// What the user has entered: ticks, texts and group ticks.
struct Entries {
    // One value per name in CheckBoxes, in that order.
    std::vector<bool> ticks;
    QStringList texts;
    // One value per item of GroupsBox, in list order.
    std::vector<bool> groups;

    static Entries of(QWidget& form)
    {
        Entries entries;
        for (const char* check : CheckBoxes)
            entries.ticks.push_back(isTicked(form, check));
        for (const char* box : Boxes)
            entries.texts << child<ui::TextBox>(form, box)->text();
        auto& groups = *child<ui::CheckedListBox>(form, "GroupsBox");
        for (int i = 0; i < groups.count(); ++i)
            entries.groups.push_back(groups.isItemChecked(i));
        return entries;
    }
};

// GoogleTest creates a new fixture object for each test, so each one starts with a dialog nobody
// has touched. GetParam can be used in the member initialiser because the parameter is set before
// the fixture is constructed.
class UserFilterTest : public ::testing::TestWithParam<DialogUnderTest> {
protected:
    std::unique_ptr<ui::FormBase> dialog = GetParam().make();
};

// The last argument replaces the running number at the end of the test name with the dialog's
// name, as in a name ending in /UserQueryForm instead of /0.
INSTANTIATE_TEST_SUITE_P(BothDialogs, UserFilterTest, ::testing::ValuesIn(Dialogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(UserFilterTest, KeepsItsInvariantsThroughASequenceOfUserActions)
{
    struct Step {
        const char* what;
        std::function<void(QWidget&)> act;
        const char* toggles = nullptr;  // the check box the step clicks
        bool entersContent = false;     // types text or ticks groups
    };
    const auto tick = [](const char* check) { return [check](QWidget& form) { clickControl(form, check); }; };
    const auto typeInto = [](const char* box, QString text) {
        return [box, text](QWidget& form) { typeIntoBox(form, box, text); };
    };
    const auto format = [](int index) { return [index](QWidget& form) { chooseFormat(form, index); }; };
    const std::vector<Step> steps = {
        {"tick the name", tick("NameCheck"), "NameCheck"},
        {"type a name", typeInto("NameBox", "Ann*"), nullptr, true},
        {"untick the name", tick("NameCheck"), "NameCheck"},
        {"tick the name again", tick("NameCheck"), "NameCheck"},
        {"tick the surname", tick("SurnameCheck"), "SurnameCheck"},
        {"tick the address", tick("AddressCheck"), "AddressCheck"},
        {"tick the phone", tick("PhoneCheck"), "PhoneCheck"},
        {"tick the card ID", tick("CardIDFromCheck"), "CardIDFromCheck"},
        {"type an exact ID", typeInto("IDFromBox", "12"), nullptr, true},
        {"switch to Interval", format(1)},
        {"tick the upper bound", tick("CardIDToCheck"), "CardIDToCheck"},
        {"type the upper bound", typeInto("IDToBox", "40"), nullptr, true},
        {"back to Exact with the upper bound ticked", format(0)},
        {"Interval again", format(1)},
        {"untick the upper bound", tick("CardIDToCheck"), "CardIDToCheck"},
        {"Exact with the upper bound unticked", format(0)},
        {"Interval with the upper bound unticked", format(1)},
        {"no format chosen", format(-1)},
        {"Exact from no format", format(0)},
        {"tick the groups", tick("GroupMembershipCheck"), "GroupMembershipCheck"},
        {"select all groups", tick("SelectAllGroupsButton"), nullptr, true},
        {"untick the groups", tick("GroupMembershipCheck"), "GroupMembershipCheck"},
        {"untick the card ID", tick("CardIDFromCheck"), "CardIDFromCheck"},
        {"Interval with the card ID unticked", format(1)},
        {"untick the phone", tick("PhoneCheck"), "PhoneCheck"},
    };
    runDialog(*dialog, [&](QWidget& form) {
        {
            SCOPED_TRACE("after loading");
            expectInvariants(form);
            const Entries loaded = Entries::of(form);
            EXPECT_EQ(loaded.ticks, std::vector<bool>(std::size(CheckBoxes), false));
            EXPECT_EQ(loaded.texts, QStringList(std::size(Boxes), ""));
            EXPECT_EQ(loaded.groups, std::vector<bool>(3, false));
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            Entries expected = Entries::of(form);
            step.act(form);
            expectInvariants(form);
            if (step.entersContent)
                continue;
            if (step.toggles) {
                const auto at = std::find_if(std::begin(CheckBoxes), std::end(CheckBoxes),
                                             [&](const char* check) { return QLatin1String(check) == step.toggles; });
                expected.ticks[at - std::begin(CheckBoxes)].flip();
            }
            const Entries now = Entries::of(form);
            EXPECT_EQ(now.ticks, expected.ticks);
            EXPECT_EQ(now.texts, expected.texts);
            EXPECT_EQ(now.groups, expected.groups);
        }
        const Entries last = Entries::of(form);
        EXPECT_EQ(last.texts, QStringList({"Ann*", "", "", "", "12", "40"}));
        EXPECT_EQ(last.groups, std::vector<bool>(3, true));
    });
}

// One set of criteria and the report it has to give. The test applies the fields in a fixed order:
// ticks, texts, all groups, unticks and then the format.
struct RuleCase {
    const char* what;
    // Clicked first, because a text box is disabled until its check box is ticked.
    std::vector<const char*> ticks;
    std::vector<std::pair<const char*, QString>> texts;
    int format = 1;  // chosen last; the criteria are entered in Interval mode
    // Clicked once the texts are in, which leaves a text behind in a box that no longer counts.
    // With "abc" left in an unticked upper bound, validation has to pass.
    std::vector<const char*> untick{};
    bool selectAllGroups = false;
    // The lines are expected in exactly this order.
    QStringList lines{};  // empty: validation passes
};

// These texts have no line break, since Report adds one to each line.
const QString U1 = "Name property is empty although it is enabled.";
const QString U2 = "Surname property is empty although it is enabled.";
const QString U3 = "Address property is empty although it is enabled.";
const QString U4 = "Phone property is empty although it is enabled.";
// This line belongs to Exact, where an empty ID is the one card ID failure in the table; the From
// and To lines below belong to Interval.
const QString U5 = "Exact User ID property is empty although it is enabled.";
const QString U6a = "From ID property is empty although it is enabled.";
const QString U6b = "No wildcards allowed in the From ID property.";
const QString U6c = "From ID must be a legitimate number";
const QString U7a = "To ID property is empty although it is enabled.";
const QString U7b = "No wildcards allowed in the To ID property.";
const QString U7c = "To ID must be a legitimate number";
const QString U8 = "Value int the From ID box is greater than the value in the To ID box";
const QString U9 = "In the group memberships checked list box no group is selected to filter in.";

const std::vector<const char*> BothBounds = {"CardIDFromCheck", "CardIDToCheck"};

// A passing row can stop early, as the defaults stand for Interval, no unticks and no report
// lines. In Interval a bound has to fit a signed 32-bit number, so "2147483648" fails by one while
// " 42 " passes. Each bound reports just its first failure: "1*" gives the wildcard line and not
// the number line too. The bounds are compared only if both are ticked and valid, and as numbers,
// so 9 to 10 passes although "9" sorts after "10" as text.
const std::vector<RuleCase> RuleCases = {
    {"nothing ticked", {}, {}},
    {"ticked boxes left empty, reported in table order",
     {"NameCheck", "SurnameCheck", "AddressCheck", "PhoneCheck", "GroupMembershipCheck"}, {}, 1, {}, false,
     {U1, U2, U3, U4, U9}},
    {"empty name and phone, no group", {"NameCheck", "PhoneCheck", "GroupMembershipCheck"}, {}, 1, {}, false,
     {U1, U4, U9}},
    // The address box is left out: typing into a multi-line box recurses
    // without end in the current control layer.
    {"blanks and wildcards are content", {"NameCheck", "SurnameCheck", "PhoneCheck"},
     {{"NameBox", " "}, {"SurnameBox", "J*"}, {"PhoneBox", "5*5?"}}},
    {"unticked boxes are not validated", {"NameCheck"}, {}, 1, {"NameCheck"}},
    {"Exact: empty ID", {"CardIDFromCheck"}, {}, 0, {}, false, {U5}},
    {"Exact: letters pass", {"CardIDFromCheck"}, {{"IDFromBox", "abc"}}, 0},
    {"Exact: a wildcard passes", {"CardIDFromCheck"}, {{"IDFromBox", "12*"}}, 0},
    {"Exact: no upper bound rule although it stays ticked", BothBounds, {{"IDFromBox", "9"}, {"IDToBox", "x?"}}, 0},
    {"Exact: no comparison", BothBounds, {{"IDFromBox", "9"}, {"IDToBox", "1"}}, 0},
    {"Interval: empty lower bound", {"CardIDFromCheck"}, {}, 1, {}, false, {U6a}},
    {"Interval: wildcard in the lower bound", {"CardIDFromCheck"}, {{"IDFromBox", "1*2"}}, 1, {}, false, {U6b}},
    {"Interval: letters in the lower bound", {"CardIDFromCheck"}, {{"IDFromBox", "abc"}}, 1, {}, false, {U6c}},
    {"Interval: lower bound beyond 32 bits", {"CardIDFromCheck"}, {{"IDFromBox", "2147483648"}}, 1, {}, false,
     {U6c}},
    {"Interval: lower bound with blanks around", {"CardIDFromCheck"}, {{"IDFromBox", " 42 "}}},
    {"Interval: empty upper bound", {"CardIDToCheck"}, {}, 1, {}, false, {U7a}},
    {"Interval: wildcard in the upper bound", {"CardIDToCheck"}, {{"IDToBox", "?"}}, 1, {}, false, {U7b}},
    {"Interval: letters in the upper bound", {"CardIDToCheck"}, {{"IDToBox", "x1"}}, 1, {}, false, {U7c}},
    {"Interval: unticked upper bound is not validated", BothBounds, {{"IDFromBox", "5"}, {"IDToBox", "abc"}}, 1,
     {"CardIDToCheck"}},
    {"Interval: one bound ticked, no comparison", BothBounds, {{"IDFromBox", "10"}, {"IDToBox", "5"}}, 1,
     {"CardIDFromCheck"}},
    {"Interval: lower above upper", BothBounds, {{"IDFromBox", "10"}, {"IDToBox", "5"}}, 1, {}, false, {U8}},
    {"Interval: equal bounds", BothBounds, {{"IDFromBox", "5"}, {"IDToBox", "5"}}},
    {"Interval: negative lower bound", BothBounds, {{"IDFromBox", "-3"}, {"IDToBox", "2"}}},
    {"Interval: bounds compared as numbers, not texts", BothBounds, {{"IDFromBox", "9"}, {"IDToBox", "10"}}},
    {"Interval: the extremes of the range", BothBounds, {{"IDFromBox", "-2147483648"}, {"IDToBox", "2147483647"}}},
    {"Interval: a lower bound that is no number is reported once", BothBounds,
     {{"IDFromBox", "abc"}, {"IDToBox", "5"}}, 1, {}, false, {U6c}},
    {"Interval: an upper bound that is no number is reported once", BothBounds,
     {{"IDFromBox", "5"}, {"IDToBox", "abc"}}, 1, {}, false, {U7c}},
    {"Interval: each bound its own first failure", BothBounds, {{"IDFromBox", "1*"}}, 1, {}, false, {U6b, U7a}},
    {"no format chosen: no card ID rule", BothBounds, {}, -1},
    {"no format chosen: no comparison", BothBounds, {{"IDFromBox", "10"}, {"IDToBox", "5"}}, -1},
    {"groups: all selected", {"GroupMembershipCheck"}, {}, 1, {}, true},
    {"groups: unticked after ticking none", {"GroupMembershipCheck"}, {}, 1, {"GroupMembershipCheck"}},
    {"failures of every kind together", {"NameCheck", "CardIDFromCheck", "CardIDToCheck", "GroupMembershipCheck"},
     {{"IDFromBox", "1*2"}, {"IDToBox", "abc"}}, 1, {}, false, {U1, U6b, U7c, U9}},
};

TEST_P(UserFilterTest, ReportsEachFailedCriterionInOrderAndOtherwiseAsks)
{
    for (const RuleCase& c : RuleCases) {
        SCOPED_TRACE(c.what);
        const auto fresh = GetParam().make();
        runDialog(*fresh, [&](QWidget& form) {
            GetParam().meetOwnRules(form);
            chooseFormat(form, 1);
            for (const char* check : c.ticks)
                clickControl(form, check);
            for (const auto& [box, text] : c.texts)
                typeIntoBox(form, box, text);
            if (c.selectAllGroups)
                clickControl(form, "SelectAllGroupsButton");
            for (const char* check : c.untick)
                clickControl(form, check);
            if (c.format != 1)
                chooseFormat(form, c.format);

            const Entries before = Entries::of(form);
            const bool passes = c.lines.isEmpty();
            const auto boxes = confirmAnswering(form, {passes ? "No" : "OK"});
            ASSERT_EQ(boxes.size(), 1u);
            if (passes) {
                EXPECT_EQ(boxes[0].text, Question);
                EXPECT_EQ(boxes[0].caption, GetParam().confirmationCaption);
            } else {
                EXPECT_EQ(boxes[0].text, reportOf(c.lines));
                EXPECT_EQ(boxes[0].caption, "Errors Found in the Input");
            }
            // Neither a report nor a No changes anything or closes the dialog.
            EXPECT_TRUE(form.isVisible());
            const Entries after = Entries::of(form);
            EXPECT_EQ(after.ticks, before.ticks);
            EXPECT_EQ(after.texts, before.texts);
            EXPECT_EQ(after.groups, before.groups);
        });
    }
}

TEST_P(UserFilterTest, GroupsTakeASelectingClickBeforeATickingOne)
{
    runDialog(*dialog, [](QWidget& form) {
        clickControl(form, "GroupMembershipCheck");
        auto& groups = *child<ui::CheckedListBox>(form, "GroupsBox");
        clickItem(form, "GroupsBox", 1);
        EXPECT_EQ(groups.checkedCount(), 0);
        clickItem(form, "GroupsBox", 1);
        EXPECT_TRUE(groups.isItemChecked(1));
        EXPECT_EQ(groups.checkedCount(), 1);
    });
}

TEST_P(UserFilterTest, SelectAllGroupsTogglesByItsOwnWording)
{
    runDialog(*dialog, [](QWidget& form) {
        clickControl(form, "GroupMembershipCheck");
        auto& groups = *child<ui::CheckedListBox>(form, "GroupsBox");
        auto& button = *child<ui::Button>(form, "SelectAllGroupsButton");
        // A group ticked by hand does not change the wording.
        clickItem(form, "GroupsBox", 0);
        clickItem(form, "GroupsBox", 0);
        ASSERT_EQ(groups.checkedCount(), 1);
        clickControl(form, "SelectAllGroupsButton");
        EXPECT_EQ(groups.checkedCount(), 3);
        EXPECT_EQ(button.text(), "Deselect All Groups");
        clickControl(form, "SelectAllGroupsButton");
        EXPECT_EQ(groups.checkedCount(), 0);
        EXPECT_EQ(button.text(), "Select All Groups");
    });
}

TEST_P(UserFilterTest, HoverHelpFollowsTheSelectorAndTheButtonWording)
{
    const QString CheckBoxHelp = "Check this box to activate this control.";
    runDialog(*dialog, [&](QWidget& form) {
        enableEveryFilterBox(form);

        struct HoverCase {
            const char* control;
            QString text;
        };
        const std::vector<HoverCase> interval = {
            {"NameBox", "Fill this box to filter the first name of the user\nWildcards * and ? are accepted"},
            {"SurnameBox", "Fill this box to filter the surname of the user\nWildcards * and ? are accepted"},
            {"AddressBox", "Fill this box to filter the address of the user\nWildcards * and ? are accepted"},
            {"PhoneBox", "Fill this box to filter the phone number of the user\nWildcards * and ? are accepted"},
            {"IDFromBox", "Enter a card id number to set a below limit for your user activity query"},
            {"IDToBox", "Enter a card id number to set an upper limit for your user activity query"},
            {"CardIDFormatSelector",
             "Use this control to select the card id selection format which is either exact or interval"},
            {"GroupsBox", "Check the permission groups to filter in your query"},
            {"SelectAllGroupsButton", "Click this button to select all groups to filter in your query"},
            {"NameCheck", CheckBoxHelp},
            {"SurnameCheck", CheckBoxHelp},
            {"AddressCheck", CheckBoxHelp},
            {"PhoneCheck", CheckBoxHelp},
            {"CardIDFromCheck", CheckBoxHelp},
            {"CardIDToCheck", CheckBoxHelp},
            {"GroupMembershipCheck", CheckBoxHelp},
        };
        for (const HoverCase& h : interval) {
            SCOPED_TRACE(h.control);
            EXPECT_EQ(helpOf(form, h.control), h.text);
            // Leaving any of them empties the status line.
            test::movePointerOff(form);
            EXPECT_TRUE(test::waitFor([&] { return child<ui::Label>(form, "StatusBar")->text().isEmpty(); }));
        }

        clickControl(form, "SelectAllGroupsButton");
        EXPECT_EQ(helpOf(form, "SelectAllGroupsButton"),
                  "Click this button to deselect all groups to filter in your query");
        chooseFormat(form, 0);
        EXPECT_EQ(helpOf(form, "IDFromBox"), "Enter a card id number to filer in your user activity query");
        chooseFormat(form, -1);
        EXPECT_EQ(helpOf(form, "IDFromBox"),
                  "Enter a card id number to set a below limit for your user activity query");
    });
}

}  // namespace
}  // namespace Kordex
