#pragma once

#include "ui/Control.h"

#include <QDateEdit>

namespace Kordex::ui {

// Date entry in the locale's long date format with a drop-down calendar.
// Its value starts at the date and time at which it was built.
class DateTimePicker : public Control<QDateEdit, DateTimePicker> {
    Q_OBJECT
public:
    DateTimePicker(QWidget* parent, const Props& props);

    QDateTime value() const;
    void setValue(const QDateTime& value);

signals:
    void MouseHover();
    void MouseLeave();

protected:
    // Tab leaves the picker; the date's parts are reached with the arrow keys.
    bool focusNextPrevChild(bool next) override;

private:
    QTime timeOfDay_;
};

}  // namespace Kordex::ui
