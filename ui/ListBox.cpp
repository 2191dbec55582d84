#include "ui/ListBox.h"

#include "ui/Accessibility.h"

namespace Kordex::ui {

ListBox::ListBox(QWidget* parent, const Props& props) : Control(parent)
{
    Accessibility::serveInterfaces();
    applyCommon(*this, props);
    setSelectionMode(QAbstractItemView::SingleSelection);
    addItems(props.items);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    // QAbstractItemView's own handling is passed over, and with it the
    // choice of a current item; what else it does is a repaint.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

int ListBox::selectedIndex() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

}  // namespace Kordex::ui
