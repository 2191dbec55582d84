#pragma once

#include "ui/Control.h"

class QAccessibleInterface;
class QLineEdit;
class QPlainTextEdit;

namespace Kordex::ui {

// How a one-line field takes a paste.
enum class LinePaste { FirstLine, Refused };
// Routes every paste into a one-line field (the paste keys, the middle
// click's primary selection, the context menu's Paste) through the layer:
// with FirstLine the field takes the offered text only, up to a NUL or the
// first line break, and nothing when none is offered or its owner does not
// hand it over in time. Typed and pasted text alike stop at the field's
// length limit, between whole characters, and the bell rings for what does
// not fit. The field takes no drops. keyTarget is the widget that takes the
// keys for the field, where that is not the field itself.
void guardLinePaste(QLineEdit& field, QWidget& keyTarget, LinePaste paste);

// Text entry of one line or, with Multiline, of several wrapped lines where
// Enter starts a new line. Boxes of both kinds take 32,767 characters, typed
// or pasted, and no drops. The editor inside is the box's focus proxy.
class TextBox : public Control<QWidget, TextBox> {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const Props& props);

    QString text() const;
    void setText(const QString& text);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    // The widget that takes the keys: a QLineEdit or a QPlainTextEdit.
    QWidget* editor() const;

signals:
    void MouseHover();
    void MouseLeave();
    // The input focus has left the box.
    void Leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* lines_ = nullptr;
};

// The interfaces assistive technology meets for a text box: its frame,
// which never holds the focus its editor takes, and a password box's
// editor, whose text is its masks.
QAccessibleInterface* accessibleTextBoxFrame(TextBox* box);
QAccessibleInterface* accessibleMaskedField(QLineEdit* field);

}  // namespace Kordex::ui
