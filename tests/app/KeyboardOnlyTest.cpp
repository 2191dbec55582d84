// The whole system driven by a user who never touches the pointer: the
// login, every dialog of the main window with its validation report and its
// confirmation question, and back, with keys as the window system delivers
// them to the focused window.

#include "tests/app/StartupRun.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "tests/support/Windows.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace Kordex {
namespace {

using namespace test;

// Counts every pointer event that reaches the application.
class PointerCounter : public QObject {
public:
    PointerCounter() { qApp->installEventFilter(this); }
    ~PointerCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

QWindow* focusWindow()
{
    if (QWindow* window = QGuiApplication::focusWindow())
        return window;
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->windowHandle() : nullptr;
}

// A key pressed and released on the focused window, as a keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focusWindow(), key, modifiers);
}

void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(focusWindow(), c.toLatin1());
}

// The named control that holds the focus (a text box for its editor).
QString focused()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            return widget->objectName();
    return {};
}

// Answers message boxes with keys, in order, and records their captions.
class KeyAnswers {
public:
    KeyAnswers()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The next box must have this caption; keys answer it.
    void expect(const QString& caption, std::vector<Qt::Key> keys) { queue_.push_back({caption, std::move(keys)}); }
    bool done() const { return queue_.empty(); }

private:
    struct Answer {
        QString caption;
        std::vector<Qt::Key> keys;
    };

    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool() || !box->isActiveWindow())
            return;
        box->setProperty("answered", true);
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected message box: " << box->windowTitle().toStdString() << ": "
                          << box->text().toStdString();
            return;
        }
        const Answer answer = queue_.front();
        queue_.pop_front();
        EXPECT_EQ(box->windowTitle(), answer.caption) << box->text().toStdString();
        QTimer::singleShot(0, box, [keys = answer.keys] {
            for (Qt::Key key : keys)
                press(key);
        });
    }

    QTimer timer_;
    std::deque<Answer> queue_;
};

bool takesTab(QWidget& control)
{
    return control.isVisible() && control.isEnabled() && (control.focusPolicy() & Qt::TabFocus)
           && !qobject_cast<ui::Label*>(&control) && !control.objectName().isEmpty()
           && !control.objectName().startsWith("qt_") && control.objectName() != "clientArea";
}

// Tab from the focused control round to it again: every control that can
// take the focus comes once, and Shift+Tab goes the same way back.
void expectTabCycle(QWidget& window)
{
    const QString start = focused();
    QStringList forward = {start};
    for (int i = 0; i < 200; ++i) {
        press(Qt::Key_Tab);
        if (focused() == start)
            break;
        forward << focused();
    }
    ASSERT_EQ(focused(), start) << "Tab never came back";
    QStringList expected;
    for (QWidget* control : window.findChildren<QWidget*>())
        if (takesTab(*control))
            expected << control->objectName();
    QStringList visited = forward;
    visited.sort();
    expected.sort();
    EXPECT_EQ(visited, expected);

    QStringList backward = {start};
    for (int i = 1; i < forward.size(); ++i) {
        press(Qt::Key_Backtab);
        backward << focused();
    }
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), start);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);
}

void tabTo(const QString& name)
{
    for (int i = 0; i < 200 && focused() != name; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), name);
}

template <class K>
std::vector<K*> usable(QWidget& window)
{
    std::vector<K*> controls;
    for (K* control : window.findChildren<K*>())
        if (control->isVisible() && control->isEnabled())
            controls.push_back(control);
    return controls;
}

// Space on each enabling box that stands as ticked differently from wanted.
void tickEveryCheck(QWidget& dialog, bool ticked)
{
    for (ui::CheckBox* check : usable<ui::CheckBox>(dialog)) {
        if (check->isChecked() == ticked)
            continue;
        tabTo(check->objectName());
        press(Qt::Key_Space);
        EXPECT_EQ(check->isChecked(), ticked) << check->objectName().toStdString();
    }
}

// Every kind of control worked with the keys that belong to it.
void useEveryControl(QWidget& dialog)
{
    for (ui::ComboBox* combo : usable<ui::ComboBox>(dialog)) {
        SCOPED_TRACE(combo->objectName().toStdString());
        tabTo(combo->objectName());
        const int chosen = combo->selectedIndex();
        press(Qt::Key_Down);
        EXPECT_EQ(combo->selectedIndex(), chosen + 1);
        press(Qt::Key_Up);
        EXPECT_EQ(combo->selectedIndex(), chosen);
    }
    for (ui::CheckedListBox* list : usable<ui::CheckedListBox>(dialog)) {
        SCOPED_TRACE(list->objectName().toStdString());
        tabTo(list->objectName());
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        EXPECT_TRUE(list->isItemChecked(0));
        EXPECT_TRUE(list->isItemChecked(1));
    }
    for (ui::ListBox* list : usable<ui::ListBox>(dialog)) {
        SCOPED_TRACE(list->objectName().toStdString());
        tabTo(list->objectName());
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_GE(list->selectedIndex(), 1);
    }
    for (ui::DateTimePicker* picker : usable<ui::DateTimePicker>(dialog)) {
        SCOPED_TRACE(picker->objectName().toStdString());
        tabTo(picker->objectName());
        const QDate shown = picker->date();
        press(Qt::Key_Down);
        EXPECT_NE(picker->date(), shown);
        press(Qt::Key_Up);
        EXPECT_EQ(picker->date(), shown);
    }
    for (ui::TextBox* box : usable<ui::TextBox>(dialog)) {
        if (!qobject_cast<QPlainTextEdit*>(box->editor()))
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        tabTo(box->objectName());
        typeKeys("a");
        press(Qt::Key_Return);
        typeKeys("b");
        EXPECT_EQ(box->text(), "a\nb");
        press(Qt::Key_Tab);
        EXPECT_NE(focused(), box->objectName());
    }
}

void typeInto(const char* box, const QString& text)
{
    tabTo(box);
    typeKeys(text);
}

const QString Report = "Errors Found in the Input";

// How a dialog is confirmed from the keyboard, by its picture in the list of
// windows.
struct DialogCase {
    const char* confirm;  // the dialog's confirm button
    const char* question;  // caption of its confirmation question
    std::function<void(QWidget&)> makeValid;
};

void exerciseDialog(QWidget& dialog, const Window& window, const DialogCase& dialogCase, KeyAnswers& answers)
{
    EXPECT_EQ(dialog.windowTitle(), window.caption);
    expectTabCycle(dialog);
    tickEveryCheck(dialog, true);
    expectTabCycle(dialog);
    useEveryControl(dialog);

    tabTo(dialogCase.confirm);
    answers.expect(Report, {Qt::Key_Return});
    press(Qt::Key_Return);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(QApplication::focusWidget()->window(), &dialog);

    dialogCase.makeValid(dialog);
    tabTo(dialogCase.confirm);
    // Yes is preselected; Tab goes to No.
    answers.expect(dialogCase.question, {Qt::Key_Tab, Qt::Key_Space});
    press(Qt::Key_Return);
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);

    tabTo("CancelButton");
    press(Qt::Key_Space);
}

void untick(QWidget& dialog)
{
    tickEveryCheck(dialog, false);
}

const std::map<std::string, DialogCase> DialogCases = {
    {"create-group", {"CreateButton", "Confirmation", [](QWidget&) { typeInto("GroupNameBox", "Staff"); }}},
    {"add-users-to-group", {"ConfirmationButton", "Modify Group - Add Users", untick}},
    {"remove-users-from-group", {"ConfirmationButton", "Modify Group - Remove Users", untick}},
    {"create-user",
     {"ConfirmationButton", "Create User",
      [](QWidget&) {
          typeInto("NameBox", "Ada");
          typeInto("CardIDBox", "42");
      }}},
    {"edit-user", {"ConfirmationButton", "Edit User", [](QWidget&) { typeInto("NameBox", "Ada"); }}},
    {"delete-users", {"ConfirmationButton", "System - Delete Users", untick}},
    {"query-archives", {"ConfirmationButton", "Update Archives", untick}},
    {"clear-archives", {"ConfirmationButton", "Update Archives", untick}},
    {"change-password",
     {"ConfirmationButton", "Password Change",
      [](QWidget&) {
          typeInto("CurrentPasswordBox", "admin");
          typeInto("NewPasswordBox", "secret1");
          typeInto("NewPasswordConfirmationBox", "secret1");
      }}},
};

// The captions of the question before a window that asks first, and of the
// report it shows instead of itself, by its picture.
struct QuestionAndReport {
    const char* question;
    const char* report;
};
const std::map<std::string, QuestionAndReport> AskedFirst = {
    {"update-archives-result", {"Update Archives", "Update Archives"}},
};

// The window the fetch dialog's Yes opens.
const Window& fetchedEditor()
{
    const auto editor = std::find_if(everyWindow().begin(), everyWindow().end(),
                                     [](const Window& window) { return window.reached == Reached::ThroughFetch; });
    if (editor == everyWindow().end())
        throw std::runtime_error("no window is reached through the fetch dialog");
    return *editor;
}

void expectBackIn(QWidget& window, const char* opener)
{
    EXPECT_TRUE(waitFor([&] { return window.isActiveWindow() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(focused(), opener);
}

void visitEveryWindow(QWidget& window, KeyAnswers& answers)
{
    expectTabCycle(window);
    for (const Window& dialogWindow : everyWindow()) {
        if (dialogWindow.reached != Reached::ByButton)
            continue;
        SCOPED_TRACE(dialogWindow.picture);
        if (dialogWindow.picture == std::string("fetch-user")) {
            // The fetch question answered No keeps the dialog; Yes opens the editor.
            onNextModal([&](QWidget& fetch) {
                EXPECT_EQ(fetch.windowTitle(), dialogWindow.caption);
                expectTabCycle(fetch);
                tabTo("ConfirmationButton");
                answers.expect(Report, {Qt::Key_Return});
                press(Qt::Key_Space);
                typeInto("CardIDBox", "42");
                tabTo("ConfirmationButton");
                answers.expect("Fetch User", {Qt::Key_Tab, Qt::Key_Space});
                press(Qt::Key_Return);
                EXPECT_EQ(QApplication::activeModalWidget(), &fetch);
                const Window& editor = fetchedEditor();
                const DialogCase* editorCase = entryFor(DialogCases, editor);
                ASSERT_TRUE(editorCase);
                // The editor opens once the fetch dialog has closed.
                onNextModal([&answers, &editor, editorCase](QWidget& dialog) {
                    exerciseDialog(dialog, editor, *editorCase, answers);
                });
                answers.expect("Fetch User", {Qt::Key_Space});
                press(Qt::Key_Return);
            });
            tabTo(dialogWindow.button);
            press(Qt::Key_Space);
            EXPECT_TRUE(answers.done());
            expectBackIn(window, dialogWindow.button);
            continue;
        }
        const DialogCase* dialogCase = entryFor(DialogCases, dialogWindow);
        if (!dialogCase)
            continue;
        onNextModal([&](QWidget& dialog) { exerciseDialog(dialog, dialogWindow, *dialogCase, answers); });
        tabTo(dialogWindow.button);
        press(Qt::Key_Return);
        expectBackIn(window, dialogWindow.button);
    }

    // The questions of the main window itself, then each window that asks
    // first, with its report.
    for (const char* opener : {"RemoveGroupButton", "LoadProjectButton"}) {
        SCOPED_TRACE(opener);
        tabTo(opener);
        answers.expect(opener == QLatin1String("RemoveGroupButton") ? "Warning" : "Project Loading",
                       {Qt::Key_Tab, Qt::Key_Space});
        press(Qt::Key_Return);
        EXPECT_TRUE(answers.done());
        expectBackIn(window, opener);
    }
    for (const Window& asked : everyWindow()) {
        if (asked.reached != Reached::AfterQuestion)
            continue;
        SCOPED_TRACE(asked.picture);
        const QuestionAndReport* boxes = entryFor(AskedFirst, asked);
        if (!boxes)
            continue;
        tabTo(asked.button);
        answers.expect(boxes->question, {Qt::Key_Return});
        answers.expect(boxes->report, {Qt::Key_Return});
        press(Qt::Key_Space);
        EXPECT_TRUE(waitFor([&] { return answers.done(); }));
        expectBackIn(window, asked.button);
    }
}

TEST(KeyboardOnly, FromTheLoginThroughEveryDialogAndBackWithoutThePointer)
{
    TemporaryConfigHome home;
    PointerCounter pointer;
    KeyAnswers answers;
    onNextModal([&](QWidget& login) {
        EXPECT_EQ(focused(), "PasswordBox");
        expectTabCycle(login);
        typeKeys("wrong");
        tabTo("ConfirmationButton");
        answers.expect("Kordex - Authentication", {Qt::Key_Return});
        press(Qt::Key_Space);
        EXPECT_TRUE(answers.done());
        // A refused entry is gone and the focus is back in the box.
        EXPECT_EQ(focused(), "PasswordBox");
        typeKeys("admin");
        press(Qt::Key_Tab);
        press(Qt::Key_Return);
    });
    const StartupOutcome outcome =
        runStartupVisitingMain([&answers](QWidget& window) { visitEveryWindow(window, answers); });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.mainWindowVisited);
    EXPECT_EQ(pointer.count, 0);
}

}  // namespace
}  // namespace Kordex
