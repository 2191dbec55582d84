#include "ui/DateTimePicker.h"

#include "ui/TextBox.h"

#include <QLineEdit>

#include <QLocale>

namespace Kordex::ui {

DateTimePicker::DateTimePicker(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    const QDateTime built = QDateTime::currentDateTime();
    setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    setCalendarPopup(true);
    setValue(built);
    // As on the home platform, a date is picked or typed, never pasted, and
    // the picker has no context menu.
    guardLinePaste(*lineEdit(), *this, LinePaste::Refused);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QDateTime DateTimePicker::value() const
{
    return QDateTime(date(), timeOfDay_);
}

void DateTimePicker::setValue(const QDateTime& value)
{
    // The editor shows the date only; the time of day is kept beside it.
    setDate(value.date());
    timeOfDay_ = value.time();
}

bool DateTimePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

}  // namespace Kordex::ui
