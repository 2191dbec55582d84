#pragma once

#include "ui/Control.h"

#include <QPushButton>

namespace Kordex::ui {

// Push button. Click comes from the pointer, or Space or Enter while it has
// the focus; a text too long for one line wraps inside the button.
class Button : public Control<QPushButton, Button> {
    Q_OBJECT
public:
    Button(QWidget* parent, const Props& props);

signals:
    void Click();
    void MouseHover();
    void MouseLeave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Kordex::ui
