#include "desktop/AccessibilityEvents.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QVersionNumber>

namespace Kordex::desktop {

namespace {

// A field that shows a mask instead of its text, or nothing.
QLineEdit* maskedField(QObject* object)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    return field && field->echoMode() != QLineEdit::Normal ? field : nullptr;
}

QAccessible::UpdateHandler handlerBefore = nullptr;
bool (*itemsTakeFocus)(const QListWidget& list) = nullptr;
bool (*mendedElsewhere)(QAccessibleEvent* event, QAccessible::UpdateHandler forward) = nullptr;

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
// current item hands the focus on to that item, or to the item's child where
// it holds one (a checked list's check box), which a screen reader reads with
// its state and the list as its context; one without keeps it. A move to
// another item is handed on alike.
bool focusedCurrentItem(QAccessibleEvent* event)
{
    auto* list = qobject_cast<QListWidget*>(event->object());
    if (event->type() != QAccessible::Focus || !list || !itemsTakeFocus(*list))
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
    if (sentMasked(event) || focusedCurrentItem(event) || mendedElsewhere(event, &forward))
        return;
    forward(event);
    // Qt 6.8.2's bridge sends the new name itself, which Orca 48 speaks.
    static const bool namesSentByQt = QVersionNumber::fromString(QString::fromLatin1(qVersion())) >= QVersionNumber(6, 8);
    if (!namesSentByQt)
        announceRenamedFocus(event);
}

}  // namespace

QString masked(const QLineEdit& field, const QString& text)
{
    if (field.echoMode() == QLineEdit::NoEcho || field.echoMode() == QLineEdit::PasswordEchoOnEdit)
        return {};
    const QChar mask(field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    return QString(text.size(), mask);
}

void mendAccessibilityEvents(bool (*listItemsTakeFocus)(const QListWidget& list),
                             bool (*mendedByControls)(QAccessibleEvent* event, QAccessible::UpdateHandler forward))
{
    static const bool installed = [listItemsTakeFocus, mendedByControls] {
        itemsTakeFocus = listItemsTakeFocus;
        mendedElsewhere = mendedByControls;
        handlerBefore = QAccessible::installUpdateHandler(&screen);
        return true;
    }();
    (void)installed;
}

}  // namespace Kordex::desktop
