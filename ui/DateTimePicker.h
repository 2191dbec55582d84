#pragma once

#include "ui/Control.h"

#include <QDateEdit>

class QAccessibleInterface;

namespace Kordex::ui {

// Date entry in the locale's long date format with a drop-down calendar.
// Its value starts at the date and time at which it was built.
class DateTimePicker : public Control<QDateEdit, DateTimePicker> {
    Q_OBJECT
    // Qt 6.4's accessible spin box takes the property "value" for its current
    // value, which a date edit lacks: every date is the same 0 to a screen
    // reader, which then speaks no change after the first. The day number
    // stands for the date.
    Q_PROPERTY(qint64 value READ dayNumber)
public:
    DateTimePicker(QWidget* parent, const Props& props);

    QDateTime value() const;
    void setValue(const QDateTime& value);
    // Opens the drop-down calendar, as F4 and Alt+Down do.
    void openCalendar();

signals:
    void MouseHover();
    void MouseLeave();

protected:
    // Tab leaves the picker; the date's parts are reached with the arrow keys.
    bool focusNextPrevChild(bool next) override;
    // Up and Down change the selected field, Left and Right select the one
    // before or after it, F4 and Alt+Down open the calendar.
    void keyPressEvent(QKeyEvent* event) override;
    // The focus arrives with the first field selected, or back from the
    // calendar with the field that was.
    void focusInEvent(QFocusEvent* event) override;

private:
    qint64 dayNumber() const { return date().toJulianDay(); }
    void selectField(int index);

    QTime timeOfDay_;
};

// The interface assistive technology meets for picker: a spin box whose
// text is its field's and whose value is the date.
QAccessibleInterface* accessibleDatePicker(DateTimePicker* picker);

}  // namespace Kordex::ui
