#pragma once

#include "ui/Control.h"

#include <QLabel>

namespace Kordex::ui {

// Caption, heading, status line or value display. Labels never take the
// focus and wrap a text too long for one line within their bounds.
class Label : public Control<QLabel, Label> {
    Q_OBJECT
public:
    Label(QWidget* parent, const Props& props);

    // Shows text, unless a control's description is being taken from a hover
    // handler writing into this status line.
    void setText(const QString& text);

signals:
    void MouseHover();
    void MouseLeave();
    // The shown text has changed; the controls it captions follow it.
    void TextChanged();
};

}  // namespace Kordex::ui
