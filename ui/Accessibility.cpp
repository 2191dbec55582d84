#include "ui/Accessibility.h"

#include "ui/CalendarAccessible.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

#include <map>

#include <utility>

namespace Kordex::ui::Accessibility {

namespace {

// A control's help text, kept beside the control and read on request.
class HoverHelp : public QObject {
    Q_OBJECT
public:
    HoverHelp(QWidget& control, std::function<QString()> help)
        : QObject(&control), control_(control), help_(std::move(help))
    {
    }

    void refresh() const
    {
        const QString text = help_();
        QWidget& target = targetOf(control_);
        if (target.accessibleDescription() != text)
            target.setAccessibleDescription(text);
    }

private:
    QWidget& control_;
    std::function<QString()> help_;
};

// Qt's own combo box interface less the Unix rule that names a combo box by
// its current text (QAccessibleComboBox::text in Qt 6.4.2, still so in later
// releases): the name is the accessible name, the text its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// Forms are plain widgets to Qt, which gives a top-level QWidget the Client
// role (Qt 6.4.2), and AT-SPI presents that as a filler; a
// screen reader announces a modal form as a dialog, any other as a window.
class FormWindow : public QAccessibleWidget {
public:
    explicit FormWindow(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        return widget()->windowModality() == Qt::NonModal ? QAccessible::Window : QAccessible::Dialog;
    }
};

// A text box is a frame around its editor, which takes the focus for it.
// QWidget::hasFocus() of Qt 6.4 is true for a widget whose focus proxy has
// the focus, so Qt reports the frame focused too, and Orca, looking for the
// focused object of a newly shown window, may take the frame (a nameless
// filler) for it: then it echoes the keys typed into a password box.
class TextBoxFrame : public QAccessibleWidget {
public:
    explicit TextBoxFrame(QWidget* box) : QAccessibleWidget(box) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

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

// The check box an item of a checked list is drawn with, the one child of
// its item, and the object that takes the focus for it: screen readers speak
// a check box's state as it is reached and on every change, but of a list
// item's check state nothing (Qt 6.4.2's bridge reports no checkable state,
// and Orca 43 speaks no change of the state of a focused list item).
class ItemCheck : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemCheck(CheckedListBox& list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return row_ < list_.count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent()->window(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&list_)->child(row_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QString text(QAccessible::Text kind) const override { return parent()->text(kind); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return parent()->rect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = parent()->state();
        if (!isValid())
            return state;
        state.selectable = false;
        state.selected = false;
        state.focusable = true;
        state.focused = list_.hasFocus() && list_.currentRow() == row_;
        state.checkable = true;
        state.checked = list_.isItemChecked(row_);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& action) override
    {
        if (isValid() && list_.isEnabled() && action == toggleAction())
            list_.setItemChecked(row_, !list_.isItemChecked(row_));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    CheckedListBox& list_;
    const int row_;
};

// One item of a list, with the list item role that screen readers count
// when they give a list's size. An item of a checked list holds its check
// box (ItemCheck), which takes the focus and the check state for it.
class ListEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ListEntry(QListWidget& list, int row) : list_(list), checked_(qobject_cast<CheckedListBox*>(&list)), row_(row) {}

    ~ListEntry() override
    {
        if (check_)
            QAccessible::deleteAccessibleInterface(check_);
    }

    bool isValid() const override { return row_ < list_.count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent()->window(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&list_); }
    QAccessibleInterface* child(int index) const override
    {
        if (!checked_ || index != 0)
            return nullptr;
        if (!check_)
            check_ = QAccessible::registerAccessibleInterface(new ItemCheck(*checked_, row_));
        return QAccessible::accessibleInterface(check_);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return checked_ && rect().contains(x, y) ? child(0) : nullptr;
    }
    int childCount() const override { return checked_ ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* other) const override
    {
        return checked_ && check_ && other == QAccessible::accessibleInterface(check_) ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? list_.item(row_)->text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = list_.visualItemRect(list_.item(row_));
        return {list_.viewport()->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.selected = list_.item(row_)->isSelected();
        // In a checked list the check box takes the focus.
        state.focusable = !checked_;
        state.focused = !checked_ && list_.hasFocus() && list_.currentRow() == row_;
        state.disabled = !list_.isEnabled();
        state.invisible = !list_.isVisible();
        state.offscreen = !list_.viewport()->rect().intersects(list_.visualItemRect(list_.item(row_)));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (isValid() && list_.isEnabled() && action == pressAction())
            list_.setCurrentRow(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QListWidget& list_;
    CheckedListBox* const checked_;
    const int row_;
    mutable QAccessible::Id check_ = 0;
};

// A list as a widget: Qt 6.4's own list interface is no QAccessibleWidget
// and reports no label relation, so a screen reader finds no caption for a
// list's braille line.
class ItemList : public QAccessibleWidget {
public:
    explicit ItemList(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    ~ItemList() override
    {
        for (const auto& [row, id] : entries_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        const auto known = entries_.find(index);
        if (known != entries_.end())
            return QAccessible::accessibleInterface(known->second);
        auto* entry = new ListEntry(*list(), index);
        entries_[index] = QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [row, id] : entries_)
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        QListWidgetItem* item = list()->itemAt(local);
        return item ? child(list()->row(item)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!list()->hasFocus() || list()->currentRow() < 0)
            return nullptr;
        QAccessibleInterface* entry = child(list()->currentRow());
        return entry->childCount() > 0 ? entry->child(0) : entry;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if (match & QAccessible::Label)
            for (QLabel* label : list()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->buddy() == list())
                    related.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        return related;
    }

private:
    QListWidget* list() const { return static_cast<QListWidget*>(widget()); }
    mutable std::map<int, QAccessible::Id> entries_;
};

QString masked(const QLineEdit& field, const QString& text);


// A field that shows a mask instead of its text, presented as it is shown:
// Qt 6.4.2's line edit interface answers every question about a line, a
// word or a character of a masked field with nothing, so that a braille
// display shows a full password box as an empty one. Here
// the text is the mask, one character for each of the field's, and never
// the text itself.
class MaskedField : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedField(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? shown() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.passwordEdit = true;
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // One line of masks: every boundary but a character's takes the whole.
    // (QAccessibleTextInterface's own finds lines by the characters' places
    // on screen, which a mask does not tell.)
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset, offset + 1, start, end);
        return piece(0, characterCount(), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset - 1, offset, start, end);
        return piece(0, 0, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset + 1, offset + 2, start, end);
        return piece(0, 0, start, end);
    }

private:
    // The masks from first to last, or nothing where that is not within the text.
    QString piece(int first, int last, int* start, int* end) const
    {
        if (first < 0 || last > characterCount() || first >= last) {
            *start = *end = -1;
            return {};
        }
        *start = first;
        *end = last;
        return text(first, last);
    }

    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    QString shown() const { return masked(*field(), field()->text()); }
};

// A window's status line, where hover help appears: Qt gives a label the
// static text role, and a screen reader's read-status-bar command looks for
// an object in the status bar role.
class StatusLine : public QAccessibleWidget {
public:
    explicit StatusLine(Label* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<Label*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// A panel is a group named by its heading, the label at its top, so that a
// screen reader announces a move into it; Qt presents a plain widget as a
// nameless filler, which a screen reader passes over.
class HeadedPanel : public QAccessibleWidget {
public:
    explicit HeadedPanel(Panel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const Label* heading = nullptr;
        for (const Label* label : widget()->findChildren<Label*>(Qt::FindDirectChildrenOnly)) {
            const auto place = [](const Label* l) { return std::pair(l->y(), l->x()); };
            if (!heading || place(label) < place(heading))
                heading = label;
        }
        return heading ? heading->text() : QString();
    }
};

bool isStatusLine(const QObject& object)
{
    return object.objectName() == QLatin1String("StatusBar");
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(ComboBox::staticMetaObject.className()))
        return new NamedComboBox(static_cast<QComboBox*>(object));
    if (className == QLatin1String(FormBase::staticMetaObject.className()))
        return new FormWindow(static_cast<QWidget*>(object));
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxFrame(static_cast<QWidget*>(object));
    if (className == QLatin1String(DateTimePicker::staticMetaObject.className()))
        return new DatePicker(static_cast<DateTimePicker*>(object));
    if (className == QLatin1String(CheckedListBox::staticMetaObject.className())
        || className == QLatin1String(ListBox::staticMetaObject.className()))
        return new ItemList(static_cast<QListWidget*>(object));
    if (className == QLatin1String(Label::staticMetaObject.className()) && isStatusLine(*object))
        return new StatusLine(static_cast<Label*>(object));
    // A password box is masked before its interface is first asked for (TextBox).
    if (className == QLatin1String("QLineEdit") && static_cast<QLineEdit*>(object)->echoMode() != QLineEdit::Normal)
        return new MaskedField(static_cast<QLineEdit*>(object));
    if (className == QLatin1String(Panel::staticMetaObject.className()))
        return new HeadedPanel(static_cast<Panel*>(object));
    return CalendarAccessible::interfaceFor(object);
}

// A field that shows a mask instead of its text, or nothing.
QLineEdit* maskedField(QObject* object)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    return field && field->echoMode() != QLineEdit::Normal ? field : nullptr;
}

QString masked(const QLineEdit& field, const QString& text)
{
    if (field.echoMode() == QLineEdit::NoEcho || field.echoMode() == QLineEdit::PasswordEchoOnEdit)
        return {};
    const QChar mask(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    return QString(text.size(), mask);
}

QAccessible::UpdateHandler handlerBefore = nullptr;

// Hands an event on to the handler installed before ours or, when there was
// none, to the platform's bridge, which Qt calls only where no handler is set.
void forward(QAccessibleEvent* event)
{
    if (handlerBefore) {
        handlerBefore(event);
        return;
    }
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}

// Qt 6.4.2 (Debian 12) sends the real characters in the text events of a
// password field: typing, deleting and setText report what was inserted or
// removed, though the field's accessible text is masked, and Orca speaks
// them. Here they carry the mask, one character for each of the field's.
bool sentMasked(QAccessibleEvent* event)
{
    QLineEdit* field = maskedField(event->object());
    if (!field)
        return false;
    QAccessibleInterface* target = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent maskedInsert(target, insert->changePosition(), masked(*field, insert->textInserted()));
        forward(&maskedInsert);
        return true;
    }
    case QAccessible::TextRemoved: {
        const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent maskedRemove(target, remove->changePosition(), masked(*field, remove->textRemoved()));
        forward(&maskedRemove);
        return true;
    }
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent maskedUpdate(target, update->changePosition(), masked(*field, update->textRemoved()),
                                                masked(*field, update->textInserted()));
        maskedUpdate.setCursorPosition(update->cursorPosition());
        forward(&maskedUpdate);
        return true;
    }
    case QAccessible::ValueChanged:
        // The value of a masked field is its mask; the event's own is its text.
        return true;
    default:
        return false;
    }
}

// Qt 6.4.2's AT-SPI bridge reports a new name with the object itself as the
// event's value, not the name, so Orca has nothing to speak when a focused
// button's caption changes (a door state button, a select-all button), and
// it reads an object again only when the focus moves to another one. The
// button gets a new accessible object, which takes the focus: the screen
// reader meets it as newly focused and reads it, new caption and all.
void announceRenamedFocus(QAccessibleEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(event->object());
    if (event->type() != QAccessible::NameChanged || !button || !button->hasFocus())
        return;
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(button)));
    QAccessibleEvent focus(button, QAccessible::Focus);
    forward(&focus);
}

// A list takes the focus as a whole (Qt 6.4), and a screen reader reads the
// list's name and size but not where in it the user is. A list with a
// current item hands the focus on to that item, an item of a checked list
// to its check box, which a screen reader reads with its state and the list
// as its context; one without keeps it. A move to another item is handed on
// alike.
bool focusedCurrentItem(QAccessibleEvent* event)
{
    auto* list = qobject_cast<QListWidget*>(event->object());
    if (event->type() != QAccessible::Focus || !list
        || !(qobject_cast<ListBox*>(list) || qobject_cast<CheckedListBox*>(list)))
        return false;
    const int row = event->child() >= 0 ? event->child() : list->currentRow();
    QAccessibleInterface* entry = row >= 0 ? QAccessible::queryAccessibleInterface(list)->child(row) : nullptr;
    if (!entry)
        return false;
    QAccessibleEvent focus(entry->childCount() > 0 ? entry->child(0) : entry, QAccessible::Focus);
    forward(&focus);
    return true;
}

void screen(QAccessibleEvent* event)
{
    if (sentMasked(event) || focusedCurrentItem(event) || CalendarAccessible::mendedEvent(event, &forward))
        return;
    forward(event);
    announceRenamedFocus(event);
}

}  // namespace

QWidget& targetOf(QWidget& control)
{
    return control.focusProxy() ? *control.focusProxy() : control;
}

void nameAfter(QWidget& control, Label& caption, const QString& part)
{
    // The buddy gives the accessible label relation (label-for on the
    // caption, labelled-by on a control beside it), so that a screen reader
    // reads the caption with its control and not as loose text. The captions
    // carry no '&', so no mnemonic and no shortcut comes with it.
    // A check box is read by its name alone, in speech and in braille, so
    // a caption over a check box and the control it enables goes to the
    // control.
    QWidget& target = targetOf(control);
    const bool checkBox = qobject_cast<CheckBox*>(&control);
    if (part.isEmpty() && (!caption.buddy() || (qobject_cast<CheckBox*>(caption.buddy()) && !checkBox)))
        caption.setBuddy(&target);
    const auto name = [&caption, part] { return part.isEmpty() ? caption.text() : caption.text() + u' ' + part; };
    // Qt relates a control only to the labels beside it whose buddy it is,
    // and a label has one buddy: a caption over several controls is related
    // to the first alone, an editor inside its frame to none. A screen
    // reader builds a braille line from the related label (Orca: a list's,
    // a spin box's), and prefers it to the name. Where the caption cannot
    // be that label, a label that is never shown stands in, with the whole
    // name the control has: beside the control, where Qt looks, or inside a
    // list, whose interface (ItemList) looks there, so that a form holds no
    // more than its rows.
    const bool related = caption.buddy() == &target && caption.parentWidget() == target.parentWidget();
    QWidget* standInPlace = qobject_cast<QListWidget*>(&target) ? &target : target.parentWidget();
    if (!related && !checkBox && standInPlace) {
        auto* standIn = new QLabel(name(), standInPlace);
        standIn->setTextFormat(Qt::PlainText);
        standIn->setBuddy(&target);
        standIn->hide();
        QObject::connect(&caption, &Label::TextChanged, standIn, [standIn, name] { standIn->setText(name()); });
    }
    // A button keeps its caption as its name: the label tells what it sets.
    if (qobject_cast<QAbstractButton*>(&control) && !qobject_cast<CheckBox*>(&control))
        return;
    const auto rename = [&control, name] { targetOf(control).setAccessibleName(name()); };
    rename();
    QObject::connect(&caption, &Label::TextChanged, &control, rename);
}

void describeBy(QWidget& control, std::function<QString()> help)
{
    new HoverHelp(control, std::move(help));
}

void refreshDescriptions(QWidget& control)
{
    for (const HoverHelp* help : control.window()->findChildren<HoverHelp*>())
        help->refresh();
}

void refreshDescription(QWidget& control)
{
    for (const HoverHelp* help : control.findChildren<HoverHelp*>(Qt::FindDirectChildrenOnly))
        help->refresh();
}

void serveInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        handlerBefore = QAccessible::installUpdateHandler(&screen);
        return true;
    }();
    (void)installed;
}

}  // namespace Kordex::ui::Accessibility

#include "Accessibility.moc"
