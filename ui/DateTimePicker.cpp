#include "ui/DateTimePicker.h"

#include "ui/TextBox.h"

#include <algorithm>

#include <QAccessibleWidget>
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

namespace {

// The date picker, presented as Qt presents a spin box (its text that of its
// field, its value the property "value"), and editable while it is not
// read-only. Qt's own spin box interface (Qt 6.4.2 and 6.8.2) lacks the
// editable state, though the user types into the fields, and Orca 48 keeps
// the text of an object without that state for up to 2 s (its generator's
// text cache): after Up it spoke the date from before the change once more.
// Qt gives its spin box's field no interface of its own to forward to, so
// the text is read here. Like a paste, no text comes in through assistive
// technology: there is no editable-text interface.
class DatePicker : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleValueInterface {
public:
    explicit DatePicker(DateTimePicker* picker) : QAccessibleWidget(picker, QAccessible::SpinBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !picker()->isReadOnly();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? picker()->text() : QAccessibleWidget::text(kind);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + field()->selectionLength();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // The field's public interface tells where each character begins.
        const QString shown = field()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics = field()->fontMetrics();
        const QRect inside = field()->contentsRect();
        const int left = inside.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, inside.top(), metrics.horizontalAdvance(shown.at(offset)), inside.height());
        return QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QVariant currentValue() const override { return picker()->property("value"); }
    void setCurrentValue(const QVariant& value) override { picker()->setDate(QDate::fromJulianDay(value.toLongLong())); }
    QVariant maximumValue() const override { return picker()->maximumDate().toJulianDay(); }
    QVariant minimumValue() const override { return picker()->minimumDate().toJulianDay(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    DateTimePicker* picker() const { return static_cast<DateTimePicker*>(widget()); }
    // The spin box's own field, which QAbstractSpinBox creates with it.
    QLineEdit* field() const
    {
        return picker()->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"), Qt::FindDirectChildrenOnly);
    }
};

}  // namespace

QAccessibleInterface* accessibleDatePicker(DateTimePicker* picker)
{
    return new DatePicker(picker);
}

}  // namespace Kordex::ui
