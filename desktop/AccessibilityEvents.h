#pragma once

#include <QAccessible>
#include <QString>

class QLineEdit;
class QListWidget;

namespace Kordex::desktop {

// What a field that shows a mask instead of its text shows for text: a mask
// for each of its characters, or nothing where the field shows nothing.
QString masked(const QLineEdit& field, const QString& text);

// Mends the events that Qt sends assistive technology, for the whole program
// from the first call on: a masked field's text events carry its masks, a
// focused button that is renamed is announced anew, and a list for which
// listItemsTakeFocus holds (one whose interface presents its items as its
// children, in row order) hands the focus on to its current item. Any other
// event goes to mendedByControls first, which sends what a control's own
// interface needs through forward and tells whether it took the event.
// Later calls change nothing.
void mendAccessibilityEvents(bool (*listItemsTakeFocus)(const QListWidget& list),
                             bool (*mendedByControls)(QAccessibleEvent* event, QAccessible::UpdateHandler forward));

}  // namespace Kordex::desktop
