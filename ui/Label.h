#pragma once

#include "ui/Control.h"

#include <QLabel>

class QAccessibleInterface;

namespace Kordex::ui {

// Caption, heading, status line or value display. Labels never take the
// focus and wrap a text too long for one line within their bounds.
class Label : public Control<QLabel, Label> {
    Q_OBJECT
public:
    Label(QWidget* parent, const Props& props);

    // Shows text and tells the controls this label captions, which take it
    // as their accessible name. QLabel::setText tells no one (Qt 6.4's QLabel
    // has no signal for its text), so a caption changes its text here; a
    // status line or a heading uses setText.
    void setCaptionText(const QString& text);

signals:
    void MouseHover();
    void MouseLeave();
    // The caption's text has changed; the controls it captions follow it.
    void TextChanged();
};

// The interface assistive technology meets for a window's status line, a
// status bar.
QAccessibleInterface* accessibleStatusLine(Label* line);

}  // namespace Kordex::ui
