/*
 * Drives the main window through its buttons and lists and checks both what changes and what must
 * stay as it was. Many tests compare a Snapshot taken before an action with one taken after it;
 * the group removal cases build a window of their own. Reactions are prepared before the click
 * that needs them: onNextModal and onNextDialog register what to do with the coming form, and
 * MessageBoxProbe holds the scripted answers. Several callbacks store what they saw in captured
 * locals, which are checked after the click has returned.
 */
#include "tests/mainwindow/MainSnapshot.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UpdateScreen.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Kordex::test {
namespace {

// Closes and counts every form of type F that appears on screen while it
// lives: a form that should not open at all shows up here instead of hanging.
template <class F>
class Intruders : public QObject {
public:
    // A filter on the application object sees the events of all objects in the GUI thread, so the
    // forms need not be known in advance.
    Intruders() { qApp->installEventFilter(this); }
    ~Intruders() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* form = dynamic_cast<F*>(watched)) {
                ++count_;
                // The form is still being shown at this point, so closing waits for the next turn
                // of the event loop. A modal form runs that turn in its own loop, which lets the
                // click that opened it return. With the form as context object, the call is
                // dropped if the form is destroyed first.
                QTimer::singleShot(0, form, [form] { form->Close(); });
            }
        }
        // The event is passed on, so the form is shown as usual and only counted here.
        return false;
    }

private:
    int count_ = 0;
};

// Adds to the window fixture a way to pick list entries by keyboard and to test the door or group
// controls as one set.
class MainActionsTest : public MainWindowTest {
protected:
    // Chooses entry index of a combo box by keyboard, as a user would.
    void choose(const char* comboName, int index)
    {
        auto& combo = control<ui::ComboBox>(comboName);
        click(combo);
        // Key presses go to the focused widget, so they must wait for the click to take effect. A
        // failed assertion leaves only this method, and the calling test goes on.
        ASSERT_TRUE(waitFor([&] { return combo.hasFocus(); }));
        // From no selection, entry 2 takes three presses: -1 to 0, 1 and 2. The loop only moves
        // down, so starting beyond the wanted entry ends in the assertion below. The limit of
        // count() presses stops it when the list does not react.
        for (int presses = 0; combo.selectedIndex() < index && presses < combo.count(); ++presses)
            key(Qt::Key_Down);
        ASSERT_EQ(combo.selectedIndex(), index);
    }

    std::vector<QWidget*> doorControls()
    {
        return {&control<QWidget>("DoorIDBox"),   &control<QWidget>("DoorInfoBox"),
                &control<QWidget>("DoorNameBox"), &control<QWidget>("StateToggle"),
                &control<QWidget>("FireAlarmToggle"), &control<QWidget>("TheftAlarmToggle")};
    }

    std::vector<QWidget*> groupControls()
    {
        return {&control<QWidget>("AddUsersToGroupButton"), &control<QWidget>("RemoveUsersFromGroupButton"),
                &control<QWidget>("GroupNameBox"), &control<QWidget>("GroupInfoBox"),
                &control<QWidget>("RemoveGroupButton")};
    }

    // Asking with false means that every control is disabled, which is more than the opposite of
    // asking with true: for a mixed set both calls return false.
    static bool allEnabled(const std::vector<QWidget*>& controls, bool enabled)
    {
        return std::all_of(controls.begin(), controls.end(), [enabled](QWidget* c) { return c->isEnabled() == enabled; });
    }
};

QStringList itemsOf(ui::ComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

TEST_F(MainActionsTest, ListsHoldTheirSampleEntriesWithOnlyTheDoorListSorted)
{
    // Both door lists hold the same four names, but here Multimedia sorts ahead of Varsel Abi.
    // That makes it entry 2, which the door rule test relies on.
    EXPECT_EQ(itemsOf(control<ui::ComboBox>("SystemDoorsBox")),
              QStringList({"İnek-1", "İnek-2", "Multimedia", "Varsel Abi"}));
    EXPECT_EQ(itemsOf(control<ui::ComboBox>("AvailableDoorsBox")),
              QStringList({"İnek-1", "İnek-2", "Varsel Abi", "Multimedia"}));
    EXPECT_EQ(itemsOf(control<ui::ComboBox>("PGroupsBox")),
              QStringList({"1.Sınflar", "2.Sınıflar", "3.Sınıflar", "4.Sınıflar"}));
    EXPECT_EQ(control<ui::ComboBox>("AssignedTablesBox").count(), 0);
    for (const char* name : {"SystemDoorsBox", "AvailableDoorsBox", "PGroupsBox", "AssignedTablesBox"})
        EXPECT_EQ(control<ui::ComboBox>(name).selectedIndex(), -1) << name;
}

TEST_F(MainActionsTest, BehaviourButtonsCycleTheirCaptions)
{
    struct Cycle {
        const char* button;
        QStringList captionsAfterEachClick;
    };
    // Each row ends with the caption it began with, to show that the cycle wraps around.
    // StateToggle has three captions and needs four clicks for this, the alarm buttons have two
    // and need three. Since CLOSED follows OPENED, a StateToggle that has not been clicked shows
    // OPENED.
    const std::vector<Cycle> cycles = {
        {"StateToggle", {"CLOSED", "PERMISSIVE", "OPENED", "CLOSED"}},
        {"FireAlarmToggle", {"CLOSE", "OPEN", "CLOSE"}},
        {"TheftAlarmToggle", {"OPEN", "CLOSE", "OPEN"}},
    };
    for (const Cycle& cycle : cycles) {
        SCOPED_TRACE(cycle.button);
        auto& button = control<ui::Button>(cycle.button);
        for (const QString& expected : cycle.captionsAfterEachClick) {
            click(button);
            EXPECT_EQ(button.text(), expected);
        }
    }
}

TEST_F(MainActionsTest, AssignAppliesTheDoorRuleForTheSelectedDoor)
{
    // Nothing disables the door controls when the window opens.
    ASSERT_TRUE(allEnabled(doorControls(), true));
    // The typed name and the moved toggle act as markers: they must survive both the disabling and
    // the later choice of a door.
    type(control<ui::TextBox>("DoorNameBox"), "Ön kapı");
    click(control<ui::Button>("StateToggle"));

    auto& assign = control<ui::Button>("AssignButton");
    click(assign);
    // No door is selected yet, and in that state Assign disables all six door controls while the
    // rest of the window stays usable.
    EXPECT_TRUE(allEnabled(doorControls(), false));
    for (const char* untouched : {"SystemDoorsBox", "AssignedTablesBox", "RemoveAssignmentButton", "RemStorage",
                                  "PGroupsBox", "AvailableDoorsBox", "AssignButton", "CreateGroupButton"})
        EXPECT_TRUE(control<QWidget>(untouched).isEnabled()) << untouched;
    // A disabled button takes no clicks.
    click(control<ui::Button>("StateToggle"));
    // Had the click come through, the caption would have moved on to PERMISSIVE.
    EXPECT_EQ(control<ui::Button>("StateToggle").text(), "CLOSED");

    // Choosing a door is what enables the controls again. It loads nothing into them, so the
    // markers set above are still there.
    choose("SystemDoorsBox", 2);
    EXPECT_TRUE(allEnabled(doorControls(), true));
    EXPECT_EQ(control<ui::ComboBox>("SystemDoorsBox").text(), "Multimedia");
    EXPECT_EQ(control<ui::TextBox>("DoorNameBox").text(), "Ön kapı");
    EXPECT_EQ(control<ui::Button>("StateToggle").text(), "CLOSED");
    EXPECT_EQ(control<ui::Button>("FireAlarmToggle").text(), "OPEN");

    // With a door selected, the same button now leaves the controls enabled and the selection in
    // place.
    click(assign);
    EXPECT_TRUE(allEnabled(doorControls(), true));
    EXPECT_EQ(control<ui::ComboBox>("SystemDoorsBox").selectedIndex(), 2);
}

TEST_F(MainActionsTest, RemoveAssignmentAndLeavingTheDoorBoxesChangeNothing)
{
    // The ID box refuses typing. No key is sent to it (nor to the multi-line
    // notes box): the text box layer loops on key events its editor ignores.
    EXPECT_TRUE(control<ui::TextBox>("DoorIDBox").isReadOnly());
    // Typed before the snapshot is taken, so the text is part of it and only the clicks below
    // could make a difference.
    type(control<ui::TextBox>("DoorNameBox"), "Arka giriş");
    const Snapshot before = snapshotOf(main);
    click(control<ui::Button>("RemoveAssignmentButton"));
    // Each click moves the focus on, so the notes box and then the name box are left in turn.
    click(control<ui::TextBox>("DoorInfoBox"));
    click(control<ui::TextBox>("DoorNameBox"));
    click(control<ui::TextBox>("DoorIDBox"));
    EXPECT_EQ(snapshotOf(main), before);
    EXPECT_EQ(control<ui::TextBox>("DoorNameBox").text(), "Arka giriş");
}

TEST_F(MainActionsTest, ChoosingAGroupReenablesTheGroupControlsAndFillsNothingIn)
{
    // The controls are enabled from the start, so this covers only that a choice does not disable
    // them. The way back from disabled is tested after a removal with no group chosen.
    ASSERT_TRUE(allEnabled(groupControls(), true));
    choose("PGroupsBox", 1);
    EXPECT_TRUE(allEnabled(groupControls(), true));
    EXPECT_EQ(control<ui::TextBox>("GroupNameBox").text(), "");
    EXPECT_EQ(control<ui::TextBox>("GroupInfoBox").text(), "");
}

// One change of the group selection as seen from within its signal: the index, whether
// GroupInfoBox was enabled at that moment, and the text the list showed.
struct Step {
    int index;
    bool groupEnabled;
    QString shown;
    bool operator==(const Step&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print readable steps when a
// comparison fails, so it must stay in the namespace of Step.
void PrintTo(const Step& step, std::ostream* os)
{
    *os << "{" << step.index << ", " << (step.groupEnabled ? "enabled" : "disabled") << ", \""
        << step.shown.toStdString() << "\"}";
}

// Each case needs a window fresh from start-up.
TEST(MainRemoveGroupTest, AsksAndOnYesStepsAwayAndBackWithoutRemovingAnything)
{
    struct Case {
        const char* what;
        int selected;  // -1: nothing chosen yet
        QString name;
        QString answer;
        std::vector<Step> steps;
        bool groupEnabledAfter;
    };
    // On Yes the selection moves one entry back and then returns. From 2 the signal reports 1 and
    // 2; from 0 it reports -1 with the group controls disabled, then 0 with them enabled. With
    // nothing chosen there is no change to report, and the controls end up disabled. No causes no
    // steps.
    const std::vector<Case> cases = {
        {"No", 2, "Öğretmenler", "No", {}, true},
        {"Yes on a later group", 2, "Öğretmenler", "Yes", {{1, true, "2.Sınıflar"}, {2, true, "3.Sınıflar"}}, true},
        {"Yes on the first group", 0, "", "Yes", {{-1, false, ""}, {0, true, "1.Sınflar"}}, true},
        {"Yes with no group chosen", -1, "x", "Yes", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main window;
        window.Show();
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
        auto& groups = *child<ui::ComboBox>(window, "PGroupsBox");
        auto& info = *child<ui::TextBox>(window, "GroupInfoBox");
        if (c.selected >= 0) {
            // Repeats the key stepping of choose, which belongs to a fixture that this test does
            // not use.
            click(groups);
            for (int presses = 0; groups.selectedIndex() < c.selected && presses < groups.count(); ++presses)
                key(Qt::Key_Down);
            ASSERT_EQ(groups.selectedIndex(), c.selected);
        }
        // The question quotes this box and not the selected entry: with 3.Sınıflar selected it
        // still names Öğretmenler.
        type(*child<ui::TextBox>(window, "GroupNameBox"), c.name);
        const QString shownBefore = groups.text();

        std::vector<Step> steps;
        // Connected after the selection has been made, so the key presses above are not recorded
        // as steps.
        QObject::connect(&groups, &ui::ComboBox::SelectedIndexChanged, &groups,
                         [&] { steps.push_back({groups.selectedIndex(), info.isEnabled(), groups.text()}); });
        MessageBoxProbe probe({c.answer});
        click(*child<ui::Button>(window, "RemoveGroupButton"));

        const MessageBoxRecord& box = probe.only();
        EXPECT_EQ(box.text, "Do you really want to remove the permission group named " + c.name +
                                "and all its assignmnets?");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(box.icon, ui::MessageBoxIcon::Warning);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(groups.count(), 4);
        EXPECT_EQ(groups.selectedIndex(), c.selected);
        EXPECT_EQ(groups.text(), shownBefore);
        EXPECT_EQ(child<ui::TextBox>(window, "GroupNameBox")->text(), c.name);
        EXPECT_EQ(info.isEnabled(), c.groupEnabledAfter);
        EXPECT_EQ(child<ui::Button>(window, "RemoveGroupButton")->isEnabled(), c.groupEnabledAfter);
    }
}

TEST_F(MainActionsTest, AfterRemovingWithNoGroupChosenChoosingOneMakesTheGroupUsableAgain)
{
    {
        // The block ends this probe before the second one is set up with a different answer.
        MessageBoxProbe probe({"Yes"});
        click(control<ui::Button>("RemoveGroupButton"));
    }
    ASSERT_TRUE(allEnabled(groupControls(), false));
    // The keyboard input in choose needs the main window to be active again after the message box.
    reactivate();
    choose("PGroupsBox", 0);
    EXPECT_TRUE(allEnabled(groupControls(), true));
    MessageBoxProbe probe({"No"});
    click(control<ui::Button>("RemoveGroupButton"));
    // One box shows that the button takes clicks again, since a disabled button would have raised
    // none.
    EXPECT_EQ(probe.count(), 1);
}

// In each case mode is the text expected on the confirm button and caption the window title.
// byCloseBox leaves through the window's close box instead of CancelButton, so that both ways out
// are covered.
struct DialogCase {
    const char* button;
    std::function<bool(QWidget&)> isExpectedKind;
    const char* confirmButton;
    const char* mode;
    const char* caption;
    bool byCloseBox;
};

// Hides the dialog class behind a common function type, so that cases for different classes fit in
// one table.
template <class F>
std::function<bool(QWidget&)> kind()
{
    return [](QWidget& w) { return dynamic_cast<F*>(&w) != nullptr; };
}

TEST_F(MainActionsTest, EachDialogButtonOpensANewModalDialogOwnedByTheWindowAndChangesNothing)
{
    // Some classes serve several buttons, UserQueryForm three of them, so the class alone does not
    // identify a case; the confirm text and the title tell them apart.
    const std::vector<DialogCase> cases = {
        {"CreateGroupButton", kind<CreateGroup>(), "CreateButton", "Create", "Permission Groups - Create Group", false},
        {"AddUsersToGroupButton", kind<UserQueryForm>(), "ConfirmationButton", "Add",
         "Permission Groups - Add User to Group", false},
        {"RemoveUsersFromGroupButton", kind<UserQueryForm>(), "ConfirmationButton", "Remove",
         "Permission Groups - Remove Users from Group", true},
        {"AddUserButton", kind<UserForm>(), "ConfirmationButton", "Create", "Users - Add a New User to the System",
         false},
        {"DeleteUserButton", kind<UserQueryForm>(), "ConfirmationButton", "Delete",
         "Users - Delete Users from the System", false},
        {"QueryArchivesButton", kind<UserActivityQueryForm>(), "ConfirmationButton", "Query",
         "Project Archives - User Activity Query", false},
        {"ClearArchivesButton", kind<UserActivityQueryForm>(), "ConfirmationButton", "Clear",
         "Project Archives - Clear User Activity Archives", true},
        {"ChangePasswordButton", kind<ChangePasswordForm>(), "ConfirmationButton", "Change",
         "Project - Password Change", false},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.button);
        auto& button = control<ui::Button>(c.button);
        // Hovering comes before the snapshot, so whatever it alters is already in the state
        // compared against.
        hover(button);
        for (int opening = 0; opening < 2; ++opening) {
            const Snapshot before = snapshotOf(main);
            reactivate();
            // A QPointer becomes null when its object is destroyed, which is how the check after
            // the click can tell that the dialog is gone.
            QPointer<QWidget> seen;
            bool blocked = false;
            // Must be registered first, because the click on the button does not return until the
            // modal dialog has closed.
            onNextModal([&](QWidget& dialog) {
                seen = &dialog;
                EXPECT_TRUE(c.isExpectedKind(dialog));
                EXPECT_EQ(child<ui::Button>(dialog, c.confirmButton)->text(), c.mode);
                EXPECT_EQ(dialog.windowTitle(), c.caption);
                EXPECT_EQ(dialog.parentWidget(), &main);
                EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
                // The window beneath takes no pointer input meanwhile.
                auto& state = control<ui::Button>("StateToggle");
                click(state);
                // The toggle starts at OPENED, and a click that got through would turn it to
                // CLOSED. As blocked is set nowhere else, it also proves that this callback ran.
                blocked = state.text() == "OPENED";
                if (c.byCloseBox)
                    closeBox(dialog);
                else
                    click(*child<ui::Button>(dialog, "CancelButton"));
            });
            click(button);
            EXPECT_TRUE(blocked);
            // Each opening builds its dialog anew and drops it on closing.
            EXPECT_TRUE(seen.isNull());
            EXPECT_EQ(snapshotOf(main), before);
        }
    }
}

TEST_F(MainActionsTest, EditUserOpensTheEditorOnlyForAConfirmedCardID)
{
    {
        // Covers both ways of leaving the fetch dialog without an ID. It must be gone before the
        // second half, where a UserForm is expected and would otherwise be closed by it.
        Intruders<UserForm> editors;
        onNextDialog<GetUserForm>([](GetUserForm& fetch) { click(*child<ui::Button>(fetch, "CancelButton")); });
        click(control<ui::Button>("EditUserButton"));
        onNextDialog<GetUserForm>([](GetUserForm& fetch) { closeBox(fetch); });
        click(control<ui::Button>("EditUserButton"));
        EXPECT_EQ(editors.count(), 0);
    }

    const Snapshot before = snapshotOf(main);
    // These start empty and the owner null, so the checks at the end fail if the editor never
    // opens.
    QString mode, cardID, caption;
    QWidget* editorOwner = nullptr;
    onNextDialog<GetUserForm>([&](GetUserForm& fetch) {
        EXPECT_EQ(fetch.parentWidget(), &main);
        type(*child<ui::TextBox>(fetch, "CardIDBox"), "-4711");
        // Registered from within the first callback, so that it is in place before the confirming
        // click can lead to the editor.
        onNextDialog<UserForm>([&](UserForm& editor) {
            mode = child<ui::Button>(editor, "ConfirmationButton")->text();
            cardID = child<ui::TextBox>(editor, "CardIDBox")->text();
            caption = editor.windowTitle();
            editorOwner = editor.parentWidget();
            click(*child<ui::Button>(editor, "CancelButton"));
        });
        MessageBoxProbe probe({"Yes"});
        click(*child<ui::Button>(fetch, "ConfirmationButton"));
        EXPECT_EQ(probe.only().caption, "Fetch User");
    });
    click(control<ui::Button>("EditUserButton"));
    EXPECT_EQ(mode, "Edit");
    // The ID has to arrive in the editor exactly as typed, minus sign included.
    EXPECT_EQ(cardID, "-4711");
    EXPECT_EQ(caption, "Users - Edit a Existing User in the System");
    // The editor belongs to the main window, not to the fetch dialog that supplied the ID.
    EXPECT_EQ(editorOwner, &main);
    EXPECT_EQ(snapshotOf(main), before);
}

TEST_F(MainActionsTest, UpdateArchivesRunsANewUpdateScreenOnlyAfterYes)
{
    const Snapshot before = snapshotOf(main);
    {
        MessageBoxProbe probe({"No"});
        click(control<ui::Button>("UpdateArchivesButton"));
        const MessageBoxRecord& question = probe.only();
        EXPECT_EQ(question.text, "Are you sure that you want to update project archives?");
        EXPECT_EQ(question.caption, "Update Archives");
        EXPECT_EQ(question.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(question.icon, ui::MessageBoxIcon::Question);
    }
    for (int update = 0; update < 2; ++update) {
        // The answers are used in order: Yes for the question, OK for the success message. A
        // second round shows that the update can be run again.
        MessageBoxProbe probe({"Yes", "OK"});
        click(control<ui::Button>("UpdateArchivesButton"));
        // Fatal, so that seen()[1] is not read when fewer than two boxes came up.
        ASSERT_EQ(probe.count(), 2);
        EXPECT_EQ(probe.seen()[1].text, "Project Archives updated successfully");
        EXPECT_EQ(probe.seen()[1].icon, ui::MessageBoxIcon::Information);
        // The screen closes itself after its message and is discarded.
        EXPECT_TRUE(waitFor([] {
            // The list of top-level widgets includes hidden ones, so a screen that was closed but
            // not destroyed would still be found. Polling allows for a deletion that happens later
            // in the event loop.
            const auto windows = QApplication::topLevelWidgets();
            return std::none_of(windows.begin(), windows.end(),
                                [](QWidget* w) { return dynamic_cast<UpdateScreen*>(w) != nullptr; });
        }));
    }
    EXPECT_EQ(snapshotOf(main), before);
}

TEST_F(MainActionsTest, LoadOnlyAsks)
{
    const Snapshot before = snapshotOf(main);
    // Both answers are held to the same snapshot: Yes may change the window no more than No does.
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        MessageBoxProbe probe({answer});
        click(control<ui::Button>("LoadProjectButton"));
        const MessageBoxRecord& question = probe.only();
        EXPECT_EQ(question.text, "Are you sure that you want to perform this operation?");
        EXPECT_EQ(question.caption, "Project Loading");
        EXPECT_EQ(question.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(question.icon, ui::MessageBoxIcon::Question);
        EXPECT_EQ(snapshotOf(main), before);
    }
}

}  // namespace
}  // namespace Kordex::test
