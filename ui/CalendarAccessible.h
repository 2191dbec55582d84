#pragma once

#include <QAccessible>

class QAccessibleInterface;
class QObject;

namespace Kordex::ui::CalendarAccessible {

// The day grid of a date picker's drop-down calendar, presented day by day:
// each day a cell named by its whole date as the picker shows it, the grid
// named by the month and year it shows. Nothing for any other object.
QAccessibleInterface* interfaceFor(QObject* object);

// Where the event is the calendar grid's focus, or one of its cells' events
// in Qt's own numbering, hands the day under the cursor to forward as the
// focus and reports true; any other event is left alone.
bool mendedEvent(QAccessibleEvent* event, QAccessible::UpdateHandler forward);

}  // namespace Kordex::ui::CalendarAccessible
