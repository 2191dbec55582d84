#pragma once

#include "ui/Control.h"

#include <QListWidget>

class QAccessibleInterface;

namespace Kordex::ui {

// List of rows of which one can be selected; none is selected at first.
class ListBox : public Control<QListWidget, ListBox> {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const Props& props);

    int selectedIndex() const;

signals:
    void MouseHover();
    void MouseLeave();

protected:
    // Qt 6.4.2 makes the first item of a list without a current item
    // current as the list takes the focus (QAbstractItemView::focusInEvent),
    // and tells assistive technology nothing of it: the first Down then
    // lands on the second item, and Space ticks an item that was never
    // announced. Here the list stays without a current item until Down
    // makes the first one current.
    void focusInEvent(QFocusEvent* event) override;
};

// The interface assistive technology meets for a list of the layer, a
// ListBox or a CheckedListBox: its items as its children, in row order, and
// its caption as its label.
QAccessibleInterface* accessibleItemList(QListWidget* list);

}  // namespace Kordex::ui
