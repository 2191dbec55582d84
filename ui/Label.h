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

signals:
    void MouseHover();
    void MouseLeave();
};

}  // namespace Kordex::ui
