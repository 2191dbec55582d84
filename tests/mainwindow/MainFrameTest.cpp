#include "tests/mainwindow/MainWindowFixture.h"

#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"
#include "ui/Timer.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

namespace Kordex::test {
namespace {

struct Placed {
    const char* name;
    const char* parent;  // nullptr: the window's client area
    QRect design;
    const char* text;
};

// Every control with its parent, design rectangle and initial text.
const std::vector<Placed> Arrangement = {
    {"panel4", nullptr, {840, 488, 216, 216}, ""},
    {"panel3", nullptr, {160, 488, 432, 128}, ""},
    {"panel2", nullptr, {624, 488, 224, 216}, ""},
    {"panel1", nullptr, {616, 96, 456, 384}, ""},
    {"StatusBar", nullptr, {164, 712, 876, 30}, ""},
    {"DoorsPanel", nullptr, {160, 96, 432, 384}, ""},
    {"Title", nullptr, {168, 24, 880, 48}, "Kordex"},

    {"RemStorage", "DoorsPanel", {352, 344, 56, 24}, ""},
    {"label9", "DoorsPanel", {8, 344, 336, 24}, "Remaining Storage Capacity of the Local Archive:"},
    {"label8", "DoorsPanel", {224, 200, 184, 24}, "Door Information:"},
    {"DoorInfoBox", "DoorsPanel", {224, 240, 184, 88}, ""},
    {"AssignedTablesBox", "DoorsPanel", {224, 104, 184, 21}, "Assigned Tables"},
    {"label6", "DoorsPanel", {224, 56, 184, 24}, "Assigned Tables:"},
    {"TheftAlarmToggle", "DoorsPanel", {112, 296, 104, 32}, "CLOSE"},
    {"FireAlarmToggle", "DoorsPanel", {112, 248, 104, 32}, "OPEN"},
    {"label5", "DoorsPanel", {8, 296, 88, 32}, "Theft Alarm Behavior:"},
    {"label4", "DoorsPanel", {8, 248, 88, 32}, "Fire Alarm Behavior:"},
    {"StateToggle", "DoorsPanel", {112, 200, 104, 32}, "OPENED"},
    {"label3", "DoorsPanel", {8, 200, 88, 32}, "State:"},
    {"DoorIDBox", "DoorsPanel", {112, 152, 104, 32}, ""},
    {"label2", "DoorsPanel", {8, 104, 88, 32}, "Name:"},
    {"DoorNameBox", "DoorsPanel", {112, 104, 104, 32}, ""},
    {"label1", "DoorsPanel", {8, 152, 88, 32}, "Door ID:"},
    {"RemoveAssignmentButton", "DoorsPanel", {264, 144, 112, 32}, "Remove Assignment"},
    {"SystemDoorsBox", "DoorsPanel", {8, 56, 208, 21}, "Doors Available in The System"},
    {"DoorsLabel", "DoorsPanel", {8, 8, 400, 24}, "Doors"},

    {"GroupInfoBox", "panel1", {16, 264, 208, 104}, ""},
    {"label12", "panel1", {16, 232, 208, 24}, "Group Information:"},
    {"label11", "panel1", {16, 184, 88, 32}, "Name:"},
    {"GroupNameBox", "panel1", {120, 184, 104, 32}, ""},
    {"RemoveUsersFromGroupButton", "panel1", {344, 128, 90, 40}, "Remove Users From Group"},
    {"AddUsersToGroupButton", "panel1", {240, 128, 90, 40}, "Add Users To Group"},
    {"RemoveGroupButton", "panel1", {128, 128, 96, 40}, "Remove Group"},
    {"CreateGroupButton", "panel1", {16, 128, 96, 40}, "Create Group"},
    {"AssignButton", "panel1", {304, 64, 128, 40}, "Assign"},
    {"AvailableDoorsBox", "panel1", {16, 88, 256, 21}, "Doors Available in The System"},
    {"PGroupsBox", "panel1", {16, 56, 256, 21}, "List of Permission Groups"},
    {"label7", "panel1", {16, 8, 416, 24}, "Permission Groups"},

    {"DeleteUserButton", "panel2", {8, 168, 208, 40}, "Delete  Users"},
    {"EditUserButton", "panel2", {8, 112, 208, 40}, "Edit User"},
    {"AddUserButton", "panel2", {8, 56, 208, 40}, "Create User"},
    {"label13", "panel2", {8, 8, 208, 24}, "Users"},

    {"UpdateArchivesButton", "panel3", {288, 56, 118, 48}, "Update Archives"},
    {"ClearArchivesButton", "panel3", {144, 56, 128, 48}, "Clear Archives"},
    {"QueryArchivesButton", "panel3", {8, 56, 118, 48}, "Query Archives"},
    {"label14", "panel3", {8, 8, 400, 24}, "Project Archives"},

    {"ChangePasswordButton", "panel4", {8, 112, 184, 40}, "Change Administrator Password"},
    {"LoadProjectButton", "panel4", {8, 56, 184, 40}, "LOAD"},
    {"label15", "panel4", {8, 8, 184, 24}, "Project"},
};

QString textOf(QWidget& control)
{
    if (auto* label = qobject_cast<ui::Label*>(&control))
        return label->text();
    if (auto* button = qobject_cast<ui::Button*>(&control))
        return button->text();
    if (auto* box = qobject_cast<ui::TextBox*>(&control))
        return box->text();
    if (auto* combo = qobject_cast<ui::ComboBox*>(&control))
        return combo->text();
    return {};
}

class MainFrameTest : public MainWindowTest {
protected:
    QWidget& clientArea() { return *control<ui::Label>("Title").parentWidget(); }

    // Checks every row against its design rectangle, the top-level rows
    // moved by shift.
    void expectArrangement(QPoint shift)
    {
        for (const Placed& row : Arrangement) {
            SCOPED_TRACE(row.name);
            auto& widget = control<QWidget>(row.name);
            if (row.parent) {
                EXPECT_EQ(widget.parentWidget()->objectName(), row.parent);
                EXPECT_EQ(widget.geometry(), row.design);
            } else {
                EXPECT_EQ(widget.parentWidget(), &clientArea());
                EXPECT_EQ(widget.geometry(), row.design.translated(shift));
            }
        }
    }
};

TEST_F(MainFrameTest, OpensMaximisedWithItsCaption)
{
    EXPECT_EQ(main.windowTitle(), "Trevanix - Kordex");
    EXPECT_TRUE(main.isMaximized());
    EXPECT_NE(main.findChild<QScrollArea*>(), nullptr);
}

TEST_F(MainFrameTest, EveryControlHasItsTextAndDesignPlaceInTheDesignSizedWindow)
{
    main.showNormal();
    ASSERT_TRUE(waitFor([this] { return !main.isMaximized() && clientArea().size() == QSize(1192, 766); }));
    expectArrangement({0, 0});
    for (const Placed& row : Arrangement) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(textOf(control<QWidget>(row.name)), QString::fromUtf8(row.text));
    }
}

TEST_F(MainFrameTest, MaximisedTheArrangementKeepsItsPlaceAroundTheCentre)
{
    const QSize area = clientArea().size();
    ASSERT_GT(area.width(), 1192);
    ASSERT_GT(area.height(), 766);
    expectArrangement({(area.width() - 1192) / 2, (area.height() - 766) / 2});
}

enum class Style { Title, StatusLine, StorageValue, Caption, Heading };

TEST_F(MainFrameTest, LabelsCarryTheirStyle)
{
    struct Styled {
        const char* name;
        Style style;
    };
    const std::vector<Styled> labels = {
        {"Title", Style::Title},       {"StatusBar", Style::StatusLine}, {"RemStorage", Style::StorageValue},
        {"label9", Style::Caption},    {"label8", Style::Caption},       {"label6", Style::Caption},
        {"label5", Style::Caption},    {"label4", Style::Caption},       {"label3", Style::Caption},
        {"label2", Style::Caption},    {"label1", Style::Caption},       {"DoorsLabel", Style::Heading},
        {"label12", Style::Caption},   {"label11", Style::Caption},      {"label7", Style::Heading},
        {"label13", Style::Heading},   {"label14", Style::Heading},      {"label15", Style::Heading},
    };
    struct Expected {
        double points;
        bool bold;
        bool underline;
        Qt::Alignment align;
        QPalette::ColorRole back;
        QPalette::ColorRole fore;
    };
    const auto expectedOf = [](Style style) -> Expected {
        const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
        switch (style) {
        case Style::Title:
            return {27.75, false, false, topLeft, QPalette::Shadow, QPalette::Light};
        case Style::StatusLine:
            return {14.25, false, false, Qt::AlignLeft | Qt::AlignVCenter, QPalette::Shadow, QPalette::Light};
        case Style::StorageValue:
            return {9.75, true, false, Qt::AlignCenter, QPalette::ToolTipBase, QPalette::ToolTipText};
        case Style::Caption:
            return {9.75, true, true, Qt::AlignCenter, QPalette::Shadow, QPalette::Light};
        case Style::Heading:
            break;
        }
        return {14.25, false, false, topLeft, QPalette::Shadow, QPalette::Light};
    };
    for (const Styled& row : labels) {
        SCOPED_TRACE(row.name);
        const auto& label = control<ui::Label>(row.name);
        const Expected expected = expectedOf(row.style);
        EXPECT_DOUBLE_EQ(label.font().pointSizeF(), expected.points);
        EXPECT_EQ(label.font().bold(), expected.bold);
        EXPECT_EQ(label.font().underline(), expected.underline);
        EXPECT_EQ(label.alignment(), expected.align);
        EXPECT_EQ(label.backgroundRole(), expected.back);
        EXPECT_EQ(label.foregroundRole(), expected.fore);
    }
}

// The named control that holds the focus, or its inner editor's owner.
QString focusedControl()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            return widget->objectName();
    return {};
}

// The keyboard order after SystemDoorsBox, wrapping around to it.
const QStringList FocusOrder = {
    "RemoveAssignmentButton", "DoorNameBox", "DoorIDBox", "StateToggle", "FireAlarmToggle", "TheftAlarmToggle",
    "AssignedTablesBox", "DoorInfoBox",
    "PGroupsBox", "AvailableDoorsBox", "AssignButton", "CreateGroupButton", "RemoveGroupButton",
    "AddUsersToGroupButton", "RemoveUsersFromGroupButton", "GroupNameBox", "GroupInfoBox",
    "AddUserButton", "EditUserButton", "DeleteUserButton",
    "QueryArchivesButton", "ClearArchivesButton", "UpdateArchivesButton",
    "LoadProjectButton", "ChangePasswordButton",
    "SystemDoorsBox"};

// Presses only: the text box layer loops on a key release that its
// multi-line editor ignores.
void press(Qt::Key key)
{
    QTest::keyPress(QApplication::focusWidget(), key);
}

TEST_F(MainFrameTest, FocusStartsInTheDoorListAndTabVisitsThePanelsInOrder)
{
    ASSERT_TRUE(waitFor([] { return focusedControl() == "SystemDoorsBox"; }));
    QStringList visited;
    for (int i = 0; i < FocusOrder.size(); ++i) {
        press(Qt::Key_Tab);
        visited << focusedControl();
    }
    EXPECT_EQ(visited, FocusOrder);
}

// Disabled until the form layer's focus order holds backwards too: Shift+Tab
// now cycles within the doors panel.
TEST_F(MainFrameTest, ShiftTabVisitsThePanelsInReverseOrder)
{
    ASSERT_TRUE(waitFor([] { return focusedControl() == "SystemDoorsBox"; }));
    QStringList visited;
    for (int i = 0; i < FocusOrder.size(); ++i) {
        press(Qt::Key_Backtab);
        visited.prepend(focusedControl());
    }
    // Going back the whole way round ends where it started.
    QStringList expected = FocusOrder;
    expected.prepend(expected.takeLast());
    EXPECT_EQ(visited, expected);
}

struct HoverCase {
    const char* control;
    const char* text;
};

// Every hovered control of the five panels with its help text.
const std::vector<HoverCase> HoverHelp = {
    {"SystemDoorsBox", "Click arrow to list the available doors in the system"},
    {"DoorIDBox", "This number represents the identification number of this door"},
    {"DoorInfoBox", "Change text to take notes about this door's behavior"},
    {"DoorNameBox", "Change the text to define the name of this door"},
    {"StateToggle", "Click this button to change the working state of this door"},
    {"FireAlarmToggle", "Click this button to change the fire alarm behavior of this door"},
    {"TheftAlarmToggle", "Click this button to change the theft alarm behavior of this door"},
    {"AssignedTablesBox", "Click arrow to list the assigned permission tables"},
    {"RemoveAssignmentButton", "Click this button to remove the assignment listed above"},
    {"RemStorage", "This label represents the remaining storage capacity left in the door's local archives"},
    {"GroupInfoBox", "Change the text to take notes about this permission group"},
    {"GroupNameBox", "Change the text to define the name of this permission group"},
    {"PGroupsBox", "Click arrow to list the permission groups"},
    {"AvailableDoorsBox", "Click arrow to list the available doors in the system"},
    {"AssignButton", "Click this button to assign the selected permission group to selected door listed above"},
    {"CreateGroupButton", "Click this button to create a new permission group"},
    {"RemoveGroupButton", "Click this button to delete the selected permission group"},
    {"AddUsersToGroupButton", "Click this button to add users to the selected permission group"},
    {"RemoveUsersFromGroupButton", "Click this button to remove users from the selected permission group"},
    {"AddUserButton", "Click this button to add users to the user arhives"},
    {"DeleteUserButton", "Click this button to delete users from the user archives"},
    {"EditUserButton", "Click this button to edit the attributes of a specific user in the user archives"},
    {"QueryArchivesButton", "Click this button to query user activity archives and prepare reports"},
    {"ClearArchivesButton", "Click this button to clear stored user activities"},
    {"UpdateArchivesButton", "Click this button to fetch user activities stored at the local archives"},
    {"LoadProjectButton", "Click this button to load the changes you have made to the doors"},
    {"ChangePasswordButton", "Click this button to change the administrator password"},
};

TEST_F(MainFrameTest, RestingOnAControlShowsItsHelpAndLeavingItClearsTheLine)
{
    EXPECT_EQ(status(), "");
    // The title has no help of its own: resting there shows what leaving
    // the previous control left behind.
    auto& title = control<ui::Label>("Title");
    for (const HoverCase& row : HoverHelp) {
        SCOPED_TRACE(row.control);
        ASSERT_TRUE(hover(control<QWidget>(row.control)));
        EXPECT_EQ(status(), QString::fromUtf8(row.text));
        ASSERT_TRUE(hover(title));
        const bool keepsItsText = QString(row.control) == "RemStorage";
        EXPECT_EQ(status(), keepsItsText ? QString::fromUtf8(row.text) : QString());
    }
}

TEST_F(MainFrameTest, CaptionsHeadingsAndTheStatusLineOfferNoHelp)
{
    ASSERT_TRUE(hover(control<QWidget>("RemStorage")));  // without a leave, its text stays
    const QString storageHelp = status();
    for (const char* name : {"label3", "label9", "DoorsLabel", "label7", "label11", "label13", "label14", "label15",
                             "StatusBar"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(hover(control<QWidget>(name)));
        EXPECT_EQ(status(), storageHelp);
    }
}

TEST(MainTimerTest, StatusTimerIsRegisteredButNeverRuns)
{
    struct Inspected : Main {
        const QObject& parts() const { return components; }
    };
    Inspected inspected;
    auto* timer = inspected.parts().findChild<ui::Timer*>("StatusTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    inspected.Show();
    ASSERT_TRUE(waitFor([&] { return inspected.isVisible(); }));
    EXPECT_FALSE(timer->isActive());
}

}  // namespace
}  // namespace Kordex::test
