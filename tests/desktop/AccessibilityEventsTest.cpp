// What reaches a screen reader's bridge as the user works: the events of
// password boxes, checked lists and buttons that change their caption. Qt
// sends accessibility events only while assistive technology listens, so
// these run on a desktop with the accessibility bus (desktop-session
// --accessibility) and are skipped on one without.

#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/UserActivityQueryForm.h"
#include "mainwindow/Main.h"
#include "tests/support/PasswordBoxes.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/DateTimePicker.h"
#include "ui/TextBox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Kordex {
namespace {

using namespace test;

// The bridge comes up once the program has reached the accessibility bus.
#define RequireAccessibility()                                        \
    if (!waitFor([] { return QAccessible::isActive(); }, 10000))      \
    GTEST_SKIP() << "no accessibility bus on this desktop (run it with --accessibility)"

// What a screen reader meets: a text box is read through its editor.
QAccessibleInterface* accessibleOf(ui::TextBox& box)
{
    return QAccessible::queryAccessibleInterface(box.editor());
}

// Stands where the platform's bridge to assistive technology would: every
// event that the layer hands on reaches it. Installed before any form
// exists, so that the layer's own handler hands its events on to it.
class EventRecorder : public ::testing::Environment {
public:
    void SetUp() override { handlerBefore() = QAccessible::installUpdateHandler(&record); }

    static void start() { events().clear(); }

    struct Event {
        QAccessible::Event type;
        QObject* object;
        int child;
        QAccessibleInterface* target;
        QStringList texts;  // every text the event carries
    };
    static std::vector<Event>& events()
    {
        static std::vector<Event> recorded;
        return recorded;
    }

private:
    static void record(QAccessibleEvent* event)
    {
        QStringList texts;
        switch (event->type()) {
        case QAccessible::TextInserted:
            texts << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            texts << static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated: {
            auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
            texts << update->textRemoved() << update->textInserted();
            break;
        }
        case QAccessible::ValueChanged:
            texts << static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
            break;
        default:
            break;
        }
        events().push_back({event->type(), event->object(), event->child(), event->accessibleInterface(), texts});
        // On to the platform's bridge, which Qt calls where no handler is set.
        if (handlerBefore()) {
            handlerBefore()(event);
            return;
        }
        const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(current);
    }

    static QAccessible::UpdateHandler& handlerBefore()
    {
        static QAccessible::UpdateHandler before = nullptr;
        return before;
    }
};

const auto* const recorder = ::testing::AddGlobalTestEnvironment(new EventRecorder);

// Every text a field's text interface gives out, whole and piece by piece.
QStringList textsOf(QAccessibleInterface& field)
{
    QStringList texts{field.text(QAccessible::Value)};
    QAccessibleTextInterface* text = field.textInterface();
    if (!text)
        return texts;
    const int count = text->characterCount();
    texts << text->text(0, count);
    for (int offset = 0; offset <= count; ++offset)
        for (QAccessible::TextBoundaryType boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            int start = 0;
            int end = 0;
            texts << text->textAtOffset(offset, boundary, &start, &end)
                  << text->textBeforeOffset(offset, boundary, &start, &end)
                  << text->textAfterOffset(offset, boundary, &start, &end);
        }
    for (int i = 0; i < text->selectionCount(); ++i) {
        int start = 0;
        int end = 0;
        text->selection(i, &start, &end);
        texts << text->text(start, end);
    }
    return texts;
}

TEST(AccessibilityEvents, NoPasswordCharacterReachesAnyEventOrPropertyOfAPasswordBox)
{
    TemporaryConfigHome home;
    // The typed and pasted texts: no character of them is a mask.
    const QString typed = "Gz7q";
    const QString pasted = "Xk40";
    const std::vector<PasswordCase> cases = everyPasswordBox();
    RequireAccessibility();
    EventRecorder::start();
    for (const PasswordCase& passwordCase : cases) {
        SCOPED_TRACE(passwordCase.title);
        const std::unique_ptr<ui::FormBase> form = passwordCase.open();
        form->Show();
        ASSERT_TRUE(waitFor([&] { return form->isActiveWindow(); }));
        for (const char* name : passwordCase.boxes) {
            SCOPED_TRACE(name);
            auto& box = *child<ui::TextBox>(*form, name);
            QAccessibleInterface* field = accessibleOf(box);
            const QString nameBefore = field->text(QAccessible::Name);
            const QString descriptionBefore = field->text(QAccessible::Description);
            EventRecorder::events().clear();
            const std::vector<std::pair<const char*, std::function<void()>>> steps = {
                {"typing", [&] { type(box, typed); }},
                {"deleting", [&] { key(Qt::Key_Backspace); key(Qt::Key_Left); key(Qt::Key_Delete); }},
                {"selecting", [&] { key(Qt::Key_Home, Qt::ShiftModifier); }},
                {"pasting", [&] { QGuiApplication::clipboard()->setText(pasted); key(Qt::Key_V, Qt::ControlModifier); }},
                {"clearing by the program", [&] { box.setText(""); }},
                {"setting by the program", [&] { box.setText(typed + pasted); }},
            };
            for (const auto& [step, act] : steps) {
                SCOPED_TRACE(step);
                act();
                QStringList texts = textsOf(*field);
                for (const EventRecorder::Event& event : EventRecorder::events())
                    if (event.object == box.editor())
                        texts << event.texts;
                for (const QString& text : texts)
                    for (const QChar c : text)
                        EXPECT_EQ(c, u'*') << text.toStdString();
                EXPECT_EQ(field->text(QAccessible::Name), nameBefore);
                EXPECT_EQ(field->text(QAccessible::Description), descriptionBefore);
            }
            ASSERT_EQ(box.text(), typed + pasted);
            // The events did tell of the changes, with the mask.
            EXPECT_TRUE(std::any_of(EventRecorder::events().begin(), EventRecorder::events().end(),
                                    [&](const auto& event) { return event.object == box.editor(); }));
        }
        form->Close();
    }
}

// The items of a checked list are check boxes to a screen reader, and a tick
// set by the user or a select-all button is told as a check box's is.
TEST(AccessibilityEvents, CheckedListItemsHoldCheckBoxesThatReportTheirTicks)
{
    RequireAccessibility();
    UserActivityQueryForm form("Query");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    EventRecorder::start();
    auto& doors = *child<ui::CheckedListBox>(form, "DoorsBox");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&doors);
    ASSERT_EQ(list->childCount(), 3);
    doors.setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    const int row = doors.currentRow();
    QAccessibleInterface* item = list->child(row)->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::CheckBox);
    EXPECT_EQ(item->text(QAccessible::Name), doors.item(row)->text());
    EXPECT_TRUE(item->state().checkable);
    EXPECT_TRUE(item->state().focused);
    EXPECT_FALSE(item->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&doors)->child(row)->child(0), item);

    const auto checkedReports = [&] {
        return std::count_if(EventRecorder::events().begin(), EventRecorder::events().end(), [&](const auto& event) {
            return event.type == QAccessible::StateChanged && event.target == item;
        });
    };
    key(Qt::Key_Space);
    EXPECT_TRUE(doors.isItemChecked(row));
    EXPECT_TRUE(item->state().checked);
    EXPECT_EQ(checkedReports(), 1);
    click(*child<ui::Button>(form, "SelectAllDoorsButton"));  // all ticked: this one stays
    EXPECT_EQ(checkedReports(), 1);
    click(*child<ui::Button>(form, "SelectAllDoorsButton"));
    EXPECT_FALSE(item->state().checked);
    EXPECT_EQ(checkedReports(), 2);
    item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(doors.isItemChecked(row));
}

// Entering a list tells where the user is: the list's current item, read
// with its check state, or the list itself where it has none. Such a list
// gets no current item on the way in, so that Space ticks nothing unheard
// and Down makes the first item current.
TEST(AccessibilityEvents, EnteringAListFocusesItsCurrentItemOrTheListWithoutOne)
{
    RequireAccessibility();
    UserActivityQueryForm form("Query");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    auto& timeCheck = *child<ui::CheckBox>(form, "StartTimeCheck");
    click(timeCheck);
    for (const char* name : {"DoorsBox", "StartHour"}) {
        SCOPED_TRACE(name);
        auto& list = *child<QListWidget>(form, name);
        // The row whose item (or its check box) the last focus of the list
        // went to, -1 for the list itself.
        const auto focusedChild = [&]() -> std::optional<int> {
            QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(&list);
            const auto rowOf = [&](const auto& event) -> std::optional<int> {
                if (event.type != QAccessible::Focus)
                    return std::nullopt;
                if (event.object == &list)
                    return event.child;
                for (int row = 0; row < list.count(); ++row) {
                    QAccessibleInterface* entry = entries->child(row);
                    if (event.target == entry || (entry->childCount() > 0 && event.target == entry->child(0)))
                        return row;
                }
                return std::nullopt;
            };
            const auto& events = EventRecorder::events();
            for (auto event = events.rbegin(); event != events.rend(); ++event)
                if (const std::optional<int> row = rowOf(*event))
                    return row;
            return std::nullopt;
        };
        EventRecorder::start();
        list.setFocus(Qt::TabFocusReason);
        EXPECT_EQ(focusedChild(), -1);
        key(Qt::Key_Space);
        EXPECT_EQ(list.currentRow(), -1);
        if (auto* checked = qobject_cast<ui::CheckedListBox*>(&list)) {
            EXPECT_EQ(checked->checkedCount(), 0);
        }
        key(Qt::Key_Down);
        EXPECT_EQ(list.currentRow(), 0);
        key(Qt::Key_Down);
        timeCheck.setFocus(Qt::TabFocusReason);
        EventRecorder::start();
        list.setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(focusedChild(), 1);
    }
}

// A date picker entered backwards tells a screen reader what one entered
// forwards tells: a change of selection before the focus would be read
// instead of the picker's caption and date.
TEST(AccessibilityEvents, ADatePickerEnteredBackwardsIsMetAsOneEnteredForwards)
{
    RequireAccessibility();
    UserActivityQueryForm form("Query");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    click(*child<ui::CheckBox>(form, "StartDateCheck"));
    click(*child<ui::CheckBox>(form, "EndDateCheck"));
    auto& start = *child<ui::DateTimePicker>(form, "StartDate");
    auto& end = *child<ui::DateTimePicker>(form, "EndDate");
    // What the picker tells of itself until it is focused.
    const auto enter = [&](Qt::FocusReason reason) {
        EventRecorder::start();
        start.setFocus(reason);
        std::vector<QAccessible::Event> told;
        for (const EventRecorder::Event& event : EventRecorder::events()) {
            if (event.object != &start && event.object != start.findChild<QLineEdit*>())
                continue;
            told.push_back(event.type);
            if (event.type == QAccessible::Focus)
                break;
        }
        EXPECT_EQ(start.currentSectionIndex(), 0);
        end.setFocus(Qt::TabFocusReason);
        return told;
    };
    end.setFocus(Qt::TabFocusReason);
    const auto forwards = enter(Qt::TabFocusReason);
    EXPECT_EQ(forwards.back(), QAccessible::Focus);
    EXPECT_EQ(enter(Qt::BacktabFocusReason), forwards);
}

// A focused button whose caption changes is met anew by a screen reader:
// before Qt 6.8, whose bridge sends the object for a new name, a new
// accessible object takes the focus, named with the new caption; from Qt 6.8
// on the bridge sends the name itself, and nothing is announced twice. The
// door state buttons are labelled by the captions beside them.
TEST(AccessibilityEvents, AFocusedButtonWithANewCaptionIsAnnouncedAgain)
{
    RequireAccessibility();
    Main window;
    window.Show();
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    auto& state = *child<ui::Button>(window, "StateToggle");
    for (const auto& [button, caption] : std::vector<std::pair<const char*, const char*>>{
             {"StateToggle", "State:"}, {"FireAlarmToggle", "Fire Alarm Behavior:"},
             {"TheftAlarmToggle", "Theft Alarm Behavior:"}}) {
        const auto labels = QAccessible::queryAccessibleInterface(child<ui::Button>(window, button))
                                ->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << button;
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), caption);
    }
    state.setFocus(Qt::TabFocusReason);
    EventRecorder::start();
    const QAccessible::Id before = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&state));
    key(Qt::Key_Space);
    ASSERT_EQ(state.text(), "CLOSED");
    const auto& events = EventRecorder::events();
    const auto renamed = std::find_if(events.begin(), events.end(), [&](const auto& event) {
        return event.type == QAccessible::NameChanged && event.object == &state;
    });
    ASSERT_NE(renamed, events.end());
    const bool bridgeSendsNames = QVersionNumber::fromString(QString::fromLatin1(qVersion())) >= QVersionNumber(6, 8);
    const bool focusedAnew = std::any_of(renamed, events.end(), [&](const auto& event) {
        return event.type == QAccessible::Focus && event.object == &state;
    });
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(&state);
    EXPECT_EQ(focusedAnew, !bridgeSendsNames);
    EXPECT_EQ(QAccessible::uniqueId(now) != before, !bridgeSendsNames);
    EXPECT_EQ(now->text(QAccessible::Name), "CLOSED");
}

}  // namespace
}  // namespace Kordex
