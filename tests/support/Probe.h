#pragma once

// Test helpers that act as a user would: real pointer moves and clicks through
// the window system path (so stacking and enter/leave apply), real keys, and
// answers to message boxes and dialogs read from the widgets on screen.

#include "ui/Form.h"
#include "ui/MessageBox.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kordex::ui {
class TextBox;
}

namespace Kordex::test {

// What a message box showed.
struct MessageBoxRecord {
    QString text;
    QString caption;
    QStringList buttons;  // button texts in order, e.g. {"&Yes", "&No"} shown as "Yes", "No"
    ui::MessageBoxIcon icon = ui::MessageBoxIcon::Information;
    QString defaultButton;  // text of the preselected button
};

// Answers the message boxes that open while it lives, in order, one answer
// each ("OK", "Yes", "No"), by clicking the button, and records what each
// showed. A box beyond the given answers is left open for the test to fail on.
class MessageBoxProbe {
public:
    explicit MessageBoxProbe(QStringList answers = {"OK"});
    ~MessageBoxProbe();
    MessageBoxProbe(const MessageBoxProbe&) = delete;
    MessageBoxProbe& operator=(const MessageBoxProbe&) = delete;

    const std::vector<MessageBoxRecord>& seen() const { return seen_; }
    int count() const { return int(seen_.size()); }
    // The only box seen; fails the test when not exactly one was seen.
    const MessageBoxRecord& only() const;

private:
    friend void pollModals();
    friend class HideWatcher;
    void poll();
    QStringList answers_;
    std::vector<MessageBoxRecord> seen_;
    std::vector<QPointer<QWidget>> handled_;
};

// Runs action on the next modal form (not a message box: those belong to
// MessageBoxProbe) once it is on screen, from inside its nested event loop.
// Each call arms one action; armed actions take the coming forms in order.
void onNextModal(std::function<void(QWidget& modal)> action);
// As onNextModal, for the next modal form of type F.
template <class F>
void onNextDialog(std::function<void(F&)> action)
{
    onNextModal([action](QWidget& modal) {
        auto* form = dynamic_cast<F*>(&modal);
        if (!form)
            throw std::runtime_error("the modal window is not of the expected form");
        action(*form);
    });
}

// The named child control of a form (fails the test when there is none).
template <class K>
K* child(QWidget& form, const char* name)
{
    auto* control = form.findChild<K*>(QString::fromLatin1(name));
    if (!control)
        throw std::runtime_error(std::string("no control named ") + name);
    return control;
}

// Pointer moves and clicks through the window, as the window system delivers
// them: the control on top at that point gets them.
void movePointer(QWidget& control, QPoint local = {-1, -1});  // default: centre
void movePointerOff(QWidget& window);                            // to a point outside every control
void click(QWidget& control, QPoint local = {-1, -1});
void doubleClick(QWidget& control, QPoint local = {-1, -1});
// Rests the pointer on control and waits for its MouseHover; false when none
// came within timeoutMs (as for a disabled control).
bool hover(QWidget& control, int timeoutMs = 3000);
// Clicks into the box and types text with real key events.
void type(ui::TextBox& box, const QString& text);
// Presses a key on the widget that has the focus.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The close box of a window's title bar.
void closeBox(QWidget& window);

// Processes events until condition holds or timeoutMs passes; true if it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace Kordex::test

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts)
        *out << " \"" << text.toStdString() << '"';
    *out << " }";
}
