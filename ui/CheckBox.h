#pragma once

#include "ui/Control.h"

#include <QCheckBox>

namespace Kordex::ui {

// On/off box without text; it starts unchecked.
class CheckBox : public Control<QCheckBox, CheckBox> {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const Props& props);

signals:
    void CheckedChanged();
    void MouseHover();
    void MouseLeave();

protected:
    // The whole box takes the click, not only Qt's indicator within it.
    bool hitButton(const QPoint& position) const override;
};

}  // namespace Kordex::ui
