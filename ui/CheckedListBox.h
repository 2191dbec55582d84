#pragma once

#include "ui/Control.h"

#include <QListWidget>

namespace Kordex::ui {

// List whose every item carries a check box. Without CheckOnClick a first
// click selects an item and a click on the selected item toggles its check;
// with it every click toggles. Space toggles the current item.
class CheckedListBox : public Control<QListWidget, CheckedListBox> {
    Q_OBJECT
public:
    CheckedListBox(QWidget* parent, const Props& props);

    bool isItemChecked(int index) const;
    void setItemChecked(int index, bool checked);
    int checkedCount() const;

signals:
    void MouseHover();
    void MouseLeave();

protected:
    // Entered without a current item, the list gets none (as ListBox).
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // AllowDrop with no drop handler: a drag is offered but never taken.
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void pressAt(const QPoint& position);
    void toggle(int index);
    bool checkOnClick_ = false;
    bool threeD_ = false;
    friend class CheckIndicatorDelegate;
};

}  // namespace Kordex::ui
