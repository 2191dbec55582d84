#include "ui/DateTimePicker.h"

#include "ui/TextBox.h"

#include <algorithm>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyleOptionComboBox>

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

namespace Kordex::ui {

void DateTimePicker::openCalendar()
{
    // QDateEdit opens its calendar only on a press on its arrow, and Qt 6.4
    // gives it no key for that (Alt+Down steps the field); the press is made
    // here, in the middle of the arrow.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.isValid() ? QPointF(arrow.center()) : QPointF(width() - 4, height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

void DateTimePicker::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        event->accept();
        openCalendar();
        return;
    }
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Qt moves the cursor by one character, the home platform by a field.
        event->accept();
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        selectField(std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1));
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Qt steps the field that holds the cursor, which after a selection
        // of the whole text is the last; the selected field is the one meant.
        const int selected = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        selectField(selected);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateTimePicker::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::BacktabFocusReason) {
        // Entered backwards, QDateTimeEdit selects the last field (Qt 6.4),
        // and the first is selected here after it: a screen reader, told of
        // that change of selection before it is told of the focus, reads
        // the change alone (Orca 43: "January unselected Monday selected"),
        // neither the caption nor the date. Entered as forwards, the first
        // field is selected from the start.
        QFocusEvent forwards(event->type(), Qt::TabFocusReason);
        QDateEdit::focusInEvent(&forwards);
    } else {
        QDateEdit::focusInEvent(event);
    }
    if (event->reason() == Qt::PopupFocusReason)
        return;
    selectField(0);
}

void DateTimePicker::selectField(int index)
{
    // By position: Qt's setSelectedSection() takes a kind of field, and the
    // long format has two of the day kind (the weekday and the day).
    setCurrentSectionIndex(index);
    const QString shown = lineEdit()->text();
    const int start = lineEdit()->cursorPosition();
    int end = start;
    while (end < shown.size() && shown[end].isLetterOrNumber())
        ++end;
    // Selected backwards, so that the cursor stays in the field.
    lineEdit()->setSelection(end, start - end);
}

}  // namespace Kordex::ui
