// Every window as assistive technology reads it through Qt's accessibility
// interface: input controls named by their captions, hover help as the
// description, and password boxes that give nothing away.

#include "dialogs/UserActivityQueryForm.h"
#include "tests/support/TemporaryConfigHome.h"
#include "tests/support/PasswordBoxes.h"
#include "tests/support/Probe.h"
#include "tests/support/Windows.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Kordex {
namespace {

using namespace test;

// What names an input control, as a sighted user reads the form: the row
// name of the label that captions it, with the part of the caption it sets
// where several controls share one; a combo box that no label captions
// names itself, by its first text.
struct Caption {
    Caption(const char* row, const char* part = "") : row(row), part(QString::fromLatin1(part)) {}
    std::string row;
    QString part;
};

// Control row name -> its caption.
using Captions = std::map<std::string, Caption>;

const Captions UserFilterCaptions = {
    {"NameCheck", "label11"},      {"NameBox", "label11"},
    {"SurnameCheck", "label1"},    {"SurnameBox", "label1"},
    {"AddressCheck", "label2"},    {"AddressBox", "label2"},
    {"PhoneCheck", "label3"},      {"PhoneBox", "label3"},
    {"CardIDFormatSelector", "label4"},
    {"CardIDFromCheck", "FromLabel"}, {"IDFromBox", "FromLabel"},
    {"CardIDToCheck", "ToLabel"},  {"IDToBox", "ToLabel"},
    {"GroupMembershipCheck", "label5"}, {"GroupsBox", "label5"},
};

Captions withUserFilter(Captions own)
{
    own.insert(UserFilterCaptions.begin(), UserFilterCaptions.end());
    return own;
}

const Captions ActivityCaptions = withUserFilter({
    {"DoorsBox", "label8"},
    {"ActionsBox", "label9"},
    {"StartDateCheck", "label15"}, {"StartDate", "label15"},
    {"EndDateCheck", "label12"},   {"EndDate", "label12"},
    {"StartTimeCheck", "label14"},
    {"StartHour", {"label14", "hour"}}, {"StartMinute", {"label14", "minute"}}, {"StartSecond", {"label14", "second"}},
    {"EndTimeCheck", "label13"},
    {"EndHour", {"label13", "hour"}},   {"EndMinute", {"label13", "minute"}},   {"EndSecond", {"label13", "second"}},
});

const Captions UserEditorCaptions = {
    {"NameBox", "label11"}, {"SurnameBox", "label1"}, {"AddressBox", "label2"}, {"PhoneBox", "label3"},
    {"CardIDBox", "label4"}, {"GroupMembershipCheck", "label5"}, {"GroupsBox", "label5"},
};

// What the walk expects of a window, by its picture in the list of windows.
struct Expected {
    Captions captions;
    // Controls whose hover help depends on state that the walk changes.
    std::vector<std::string> stateDependent;
};

const std::map<std::string, Expected> Expectations = {
    {"login", {{{"PasswordBox", "label4"}}, {}}},
    {"main",
     {{{"SystemDoorsBox", "DoorsLabel"}, {"DoorNameBox", "label2"}, {"DoorIDBox", "label1"},
       {"AssignedTablesBox", "label6"}, {"DoorInfoBox", "label8"}, {"PGroupsBox", "label7"},
       {"AvailableDoorsBox", "AvailableDoorsBox"}, {"GroupNameBox", "label11"}, {"GroupInfoBox", "label12"}},
      {}}},
    {"create-group", {{{"GroupNameBox", "label11"}, {"GroupInfoBox", "label12"}}, {}}},
    {"add-users-to-group", {UserFilterCaptions, {"IDFromBox", "SelectAllGroupsButton"}}},
    {"remove-users-from-group", {UserFilterCaptions, {"IDFromBox", "SelectAllGroupsButton"}}},
    {"delete-users", {UserFilterCaptions, {"IDFromBox", "SelectAllGroupsButton"}}},
    {"create-user", {UserEditorCaptions, {"SelectAllGroupsButton"}}},
    {"edit-user", {UserEditorCaptions, {"SelectAllGroupsButton"}}},
    {"fetch-user", {{{"CardIDBox", "label4"}}, {}}},
    {"query-archives", {ActivityCaptions, {"IDFromBox", "SelectAllGroupsButton"}}},
    {"clear-archives", {ActivityCaptions, {"IDFromBox", "SelectAllGroupsButton"}}},
    {"change-password",
     {{{"CurrentPasswordBox", "label4"}, {"NewPasswordBox", "label2"}, {"NewPasswordConfirmationBox", "label3"}},
      {}}},
};

bool isInput(QWidget& control)
{
    return qobject_cast<ui::TextBox*>(&control) || qobject_cast<ui::ComboBox*>(&control)
           || qobject_cast<ui::ListBox*>(&control) || qobject_cast<ui::CheckedListBox*>(&control)
           || qobject_cast<ui::DateTimePicker*>(&control) || qobject_cast<ui::CheckBox*>(&control);
}

bool isControl(QWidget& control)
{
    return isInput(control) || qobject_cast<ui::Button*>(&control) || qobject_cast<ui::Label*>(&control)
           || qobject_cast<ui::ProgressBar*>(&control);
}

std::vector<QWidget*> controlsOf(QWidget& form)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>())
        if (isControl(*widget))
            controls.push_back(widget);
    return controls;
}

bool usable(const QWidget& control)
{
    return control.isVisible() && control.isEnabled();
}

// What a screen reader meets: a text box is read through its editor.
QAccessibleInterface* accessibleOf(QWidget& control)
{
    auto* box = qobject_cast<ui::TextBox*>(&control);
    return QAccessible::queryAccessibleInterface(box ? box->editor() : &control);
}

// The widget that takes the focus for control, as the screen reader's focus.
QObject* focusTargetOf(QWidget& control)
{
    return control.focusProxy() ? control.focusProxy() : &control;
}

QString nameOf(QWidget& control)
{
    return accessibleOf(control)->text(QAccessible::Name);
}

QString descriptionOf(QWidget& control)
{
    return accessibleOf(control)->text(QAccessible::Description);
}

void expectNames(QWidget& form, const Captions& captions)
{
    std::size_t inputs = 0;
    for (QWidget* control : controlsOf(form)) {
        const std::string name = control->objectName().toStdString();
        SCOPED_TRACE(name);
        if (auto* button = qobject_cast<ui::Button*>(control)) {
            EXPECT_EQ(nameOf(*button), button->text());
        }
        if (!isInput(*control))
            continue;
        ++inputs;
        const auto caption = captions.find(name);
        if (caption == captions.end()) {
            ADD_FAILURE() << "an input control without a caption";
            continue;
        }
        const char* captionRow = caption->second.row.c_str();
        auto* self = qobject_cast<ui::ComboBox*>(control);
        const QString captionText = self && name == captionRow ? self->text()
                                    : caption->second.part.isEmpty()
                                        ? child<ui::Label>(form, captionRow)->text()
                                        : child<ui::Label>(form, captionRow)->text() + u' ' + caption->second.part;
        EXPECT_FALSE(captionText.isEmpty());
        EXPECT_EQ(nameOf(*control), captionText);
        if (!self) {
            // The caption is tied to a control by the label relation, so it
            // is read with it and not as loose text.
            QAccessibleInterface* label = QAccessible::queryAccessibleInterface(child<ui::Label>(form, captionRow));
            EXPECT_FALSE(label->relations(QAccessible::Labelled).isEmpty());
        }
        if (!self && !qobject_cast<ui::CheckBox*>(control)) {
            // The object a screen reader meets is labelled by the whole
            // caption, from which it builds the braille line; a check box's
            // braille line holds its name.
            const auto labels =
                QAccessible::queryAccessibleInterface(focusTargetOf(*control))->relations(QAccessible::Label);
            EXPECT_EQ(labels.size(), 1);
            if (!labels.isEmpty()) {
                EXPECT_EQ(labels.first().first->text(QAccessible::Name), captionText);
            }
        }
        if (usable(*control) && form.isActiveWindow()) {
            // The focus object is what a screen reader announces.
            control->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(QApplication::focusObject())->text(QAccessible::Name),
                      captionText);
        }
    }
    EXPECT_EQ(inputs, captions.size());
}

// Each usable control's description is what its status line shows while the
// pointer rests on it; without a status line there is no description.
void expectDescriptionsAsHovered(QWidget& form, bool labelsToo)
{
    auto* status = form.findChild<ui::Label*>("StatusBar");
    for (QWidget* control : controlsOf(form)) {
        if (!usable(*control) || (!labelsToo && qobject_cast<ui::Label*>(control)))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        QString shown;
        if (status) {
            status->setText("");
            EXPECT_TRUE(hover(*control));
            shown = status->text();
            // The status line is read as the window's status bar.
            QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(status);
            EXPECT_EQ(bar->role(), QAccessible::StatusBar);
            EXPECT_EQ(bar->text(QAccessible::Name), shown);
        }
        EXPECT_EQ(descriptionOf(*control), shown);
    }
}

std::map<std::string, QString> descriptions(QWidget& form)
{
    std::map<std::string, QString> described;
    for (QWidget* control : controlsOf(form))
        described[control->objectName().toStdString()] = descriptionOf(*control);
    return described;
}

// Ticks every enabling box, switches the card ID to an interval and turns
// every select-all button, so that the state-dependent help texts change.
void changeEveryState(QWidget& form)
{
    if (auto* selector = form.findChild<ui::ComboBox*>("CardIDFormatSelector")) {
        selector->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Down);
        ASSERT_EQ(selector->selectedIndex(), 1);
    }
    for (ui::CheckBox* check : form.findChildren<ui::CheckBox*>())
        if (usable(*check) && !check->isChecked())
            click(*check);
    for (ui::Button* button : form.findChildren<ui::Button*>())
        if (button->objectName().startsWith("SelectAll") && usable(*button))
            click(*button);
}

TEST(Accessibility, EveryWindowNamesItsInputsByCaptionAndDescribesItsControlsByTheirHoverHelp)
{
    TemporaryConfigHome home;
    for (const Window& window : everyWindow()) {
        // A window that ends while loading is never on screen to be read.
        if (window.reached == Reached::AfterQuestion)
            continue;
        SCOPED_TRACE(window.picture);
        const Expected* expected = entryFor(Expectations, window);
        if (!expected)
            continue;
        const std::unique_ptr<ui::FormBase> form = window.make();
        form->Show();
        ASSERT_TRUE(waitFor([&] { return form->isActiveWindow() && form->windowHandle()->isExposed(); }));

        expectNames(*form, expected->captions);
        expectDescriptionsAsHovered(*form, true);

        const auto before = descriptions(*form);
        changeEveryState(*form);
        expectNames(*form, expected->captions);
        expectDescriptionsAsHovered(*form, false);
        const auto after = descriptions(*form);
        for (const std::string& name : expected->stateDependent) {
            SCOPED_TRACE(name);
            EXPECT_NE(after.at(name), before.at(name));
        }
        form->Close();
    }
}

// A caption that changes with the mode renames what it captions.
TEST(Accessibility, TheCardIDBoundsAreRenamedWithTheirCaption)
{
    UserQueryForm form("Add");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    auto& from = *child<ui::TextBox>(form, "IDFromBox");
    auto& fromCheck = *child<ui::CheckBox>(form, "CardIDFromCheck");
    EXPECT_EQ(nameOf(from), "Exact User ID:");
    EXPECT_EQ(nameOf(fromCheck), "Exact User ID:");
    auto& selector = *child<ui::ComboBox>(form, "CardIDFormatSelector");
    selector.setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    EXPECT_EQ(nameOf(from), "From:");
    EXPECT_EQ(nameOf(fromCheck), "From:");
    key(Qt::Key_Up);
    EXPECT_EQ(nameOf(from), "Exact User ID:");
}

// Each panel of the main window is a group named by its heading, and only
// for assistive technology: the window shows no more text than before.
TEST(Accessibility, TheMainWindowPanelsAreGroupsNamedByTheirHeadings)
{
    TemporaryConfigHome home;
    Main form;
    const std::map<std::string, QString> headings = {{"DoorsPanel", "Doors"},     {"panel1", "Permission Groups"},
                                                     {"panel2", "Users"},         {"panel3", "Project Archives"},
                                                     {"panel4", "Project"}};
    for (const auto& [panel, heading] : headings) {
        SCOPED_TRACE(panel);
        auto& widget = *child<ui::Panel>(form, panel.c_str());
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&widget);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name), heading);
        EXPECT_TRUE(widget.accessibleName().isEmpty());
    }
}

// A list's entries are list items, which screen readers count for the
// list's size; an item of a checked list holds the check box it is drawn
// with, which takes the focus for it and tells its state.
TEST(Accessibility, ListEntriesAreCountedListItemsAndACheckedOneHoldsItsCheckBox)
{
    UserActivityQueryForm form("Query");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    click(*child<ui::CheckBox>(form, "StartTimeCheck"));
    for (const char* name : {"DoorsBox", "StartHour"}) {
        SCOPED_TRACE(name);
        auto& list = *child<QListWidget>(form, name);
        const bool checked = qobject_cast<ui::CheckedListBox*>(&list) != nullptr;
        QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(&list);
        ASSERT_EQ(entries->childCount(), list.count());
        for (int row = 0; row < list.count(); ++row) {
            QAccessibleInterface* entry = entries->child(row);
            EXPECT_EQ(entry->role(), QAccessible::ListItem);
            EXPECT_EQ(entry->text(QAccessible::Name), list.item(row)->text());
            EXPECT_EQ(entries->indexOfChild(entry), row);
            ASSERT_EQ(entry->childCount(), checked ? 1 : 0);
            if (!checked)
                continue;
            QAccessibleInterface* check = entry->child(0);
            EXPECT_EQ(check->role(), QAccessible::CheckBox);
            EXPECT_EQ(check->text(QAccessible::Name), list.item(row)->text());
            EXPECT_TRUE(check->state().checkable);
            EXPECT_EQ(check->parent(), entry);
            EXPECT_EQ(entry->indexOfChild(check), 0);
        }
        // Entered, then moved to the first item with Down: that item, or its
        // check box, has the focus.
        list.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return list.hasFocus(); }));
        EXPECT_EQ(entries->focusChild(), nullptr);
        key(Qt::Key_Down);
        ASSERT_EQ(list.currentRow(), 0);
        QAccessibleInterface* focused = entries->focusChild();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, checked ? entries->child(0)->child(0) : entries->child(0));
        EXPECT_TRUE(focused->state().focused);
        if (checked) {
            EXPECT_FALSE(focused->state().checked);
            key(Qt::Key_Space);
            EXPECT_TRUE(focused->state().checked);
            focused->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_FALSE(static_cast<ui::CheckedListBox&>(list).isItemChecked(0));
        }
    }
    form.Close();
}

// Every text the window's accessible objects give out, all the way down.
QStringList accessibleTexts(QAccessibleInterface* object)
{
    QStringList texts;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        texts << object->text(kind);
    if (QAccessibleTextInterface* text = object->textInterface())
        texts << text->text(0, text->characterCount());
    for (int i = 0; i < object->childCount(); ++i)
        if (QAccessibleInterface* child = object->child(i))
            texts << accessibleTexts(child);
    return texts;
}

TEST(Accessibility, PasswordBoxesArePasswordFieldsThatShowOnlyTheirMask)
{
    TemporaryConfigHome home;
    const QString secret = "Geheim42";
    const std::vector<PasswordCase> cases = everyPasswordBox();
    for (const PasswordCase& passwordCase : cases) {
        SCOPED_TRACE(passwordCase.title);
        const std::unique_ptr<ui::FormBase> form = passwordCase.open();
        form->Show();
        ASSERT_TRUE(waitFor([&] { return form->isActiveWindow(); }));
        for (const char* name : passwordCase.boxes) {
            SCOPED_TRACE(name);
            auto& box = *child<ui::TextBox>(*form, name);
            type(box, secret);
            ASSERT_EQ(box.text(), secret);
            QAccessibleInterface* field = accessibleOf(box);
            EXPECT_TRUE(field->state().passwordEdit);
            EXPECT_EQ(field->role(), QAccessible::EditableText);
            EXPECT_EQ(field->text(QAccessible::Value), QString(secret.size(), u'*'));
            // The line a braille display shows holds the mask, one for each
            // character typed, wherever the cursor is.
            for (int offset : {0, int(secret.size()) - 1}) {
                int start = -1;
                int end = -1;
                EXPECT_EQ(field->textInterface()->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
                          QString(secret.size(), u'*'));
                EXPECT_EQ(start, 0);
                EXPECT_EQ(end, secret.size());
            }
        }
        for (const QString& text : accessibleTexts(QAccessible::queryAccessibleInterface(form.get())))
            EXPECT_FALSE(text.contains(secret.left(3))) << text.toStdString();
        form->Close();
    }
}

// The date pickers as the home platform's: the first field is selected when
// the focus arrives, Up and Down change the selected field, Left and Right
// select another, F4 and Alt+Down open the calendar.
TEST(Accessibility, TheDatePickerIsWorkedFieldByFieldFromTheKeyboard)
{
    UserActivityQueryForm form("Query");
    form.Show();
    ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
    click(*child<ui::CheckBox>(form, "StartDateCheck"));
    auto& picker = *child<ui::DateTimePicker>(form, "StartDate");
    picker.setValue(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
    picker.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(picker.currentSectionIndex(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(picker.value().date(), QDate(2026, 3, 11));
    EXPECT_EQ(picker.currentSectionIndex(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(picker.currentSectionIndex(), 1);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(picker.currentSectionIndex(), 1);
    EXPECT_EQ(picker.value().date(), QDate(2026, 3, 9));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    EXPECT_EQ(picker.currentSectionIndex(), picker.sectionCount() - 1);
    key(Qt::Key_Left);
    EXPECT_EQ(picker.currentSectionIndex(), picker.sectionCount() - 2);
    EXPECT_NE(picker.value().date(), QDate(2026, 3, 11));
    EXPECT_EQ(picker.value().time(), QTime(9, 30));

    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        const QDate before = picker.value().date();
        key(modifiers == Qt::NoModifier ? Qt::Key_F4 : Qt::Key_Down, modifiers);
        ASSERT_TRUE(waitFor([&] { return picker.calendarWidget()->isVisible(); }));
        EXPECT_EQ(picker.value().date(), before);
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !picker.calendarWidget()->isVisible(); }));
    }
    form.Close();
}

// What plain Qt does where the layer mends it (ui/TextBox.cpp,
// ui/ListBox.cpp, ui/ListBox.h, ui/DateTimePicker.cpp). Each expectation
// fails once Qt mends its part; the mend may then go.
TEST(Accessibility, PlainQtHidesAMaskedLineRelatesNoListAndMakesAnEnteredListCurrent)
{
    QWidget window;
    window.resize(300, 200);
    auto* caption = new QLabel("Hours:", &window);
    auto* list = new QListWidget(&window);
    list->addItems({"00", "01"});
    list->move(0, 40);
    caption->setBuddy(list);
    auto* field = new QLineEdit(&window);
    field->setEchoMode(QLineEdit::Password);
    field->move(0, 160);
    field->setText("Geheim42");
    auto* date = new QDateEdit(&window);
    date->move(150, 0);
    auto* before = new QLineEdit(&window);
    before->move(150, 40);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));

    // A masked field's lines are empty: a braille display shows no mask.
    int start = 0;
    int end = 0;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->textInterface()->textAtOffset(0, QAccessible::LineBoundary,
                                                                                          &start, &end),
              QString())
        << "Qt " << qVersion() << " shows a masked line: ui/TextBox.cpp, MaskedField, may go";
    // A list is labelled by nothing, not even its caption's buddy.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label).isEmpty())
        << "Qt " << qVersion() << " relates a list to its caption: ui/ListBox.cpp, ItemList, may go";
    // A list entered without a current item makes its first item current.
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentRow(), 0) << "Qt " << qVersion()
                                     << " enters a list without making an item current: "
                                     << "ui/ListBox.cpp, ListBox::focusInEvent, may go";
    // A date edit entered backwards selects its last field.
    before->setFocus(Qt::TabFocusReason);
    date->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(date->currentSectionIndex(), date->sectionCount() - 1)
        << "Qt " << qVersion() << " selects the first field of a date edit entered backwards: "
        << "ui/DateTimePicker.cpp, DateTimePicker::focusInEvent's forwards focus, may go";
    // A day of a date edit's calendar is named by its number alone.
    date->setCalendarPopup(true);
    date->setDate(QDate(2027, 1, 2));
    auto* days = date->calendarWidget()->findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    const QModelIndex current = days->currentIndex();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(days);
    ASSERT_NE(grid->tableInterface(), nullptr);
    EXPECT_EQ(grid->tableInterface()->cellAt(current.row(), current.column())->text(QAccessible::Name), "2")
        << "Qt " << qVersion() << " names a calendar day by more than its number: "
        << "ui/CalendarAccessible.cpp, CalendarAccessible, may go";
}

// A caption row that names no label stops the program as the form is built,
// in every build.
class MiscaptionedForm : public ui::Form<MiscaptionedForm> {
public:
    MiscaptionedForm()
    {
        add<ui::TextBox>({.name = "NameBox", .location = {8, 8}, .size = {100, 24}, .caption = "label99"});
        add<ui::Label>({.name = "label1", .text = "Name:", .location = {8, 40}, .size = {100, 24}});
        configure({.name = "MiscaptionedForm", .clientSize = {120, 80}});
    }
};

TEST(AccessibilityDeathTest, ACaptionThatNamesNoLabelStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(MiscaptionedForm{}, "MiscaptionedForm: the caption names no label of this form: NameBox names label99");
}

}  // namespace
}  // namespace Kordex
