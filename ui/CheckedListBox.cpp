#include "ui/CheckedListBox.h"

#include "ui/Accessibility.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Kordex::ui {

// Draws each item's check box flat or, with ThreeDCheckBoxes, sunken.
class CheckIndicatorDelegate : public QStyledItemDelegate {
public:
    explicit CheckIndicatorDelegate(CheckedListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QRect indicator = list_.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, &list_);
        const QRect box = indicator.adjusted(1, 1, -1, -1);
        painter->save();
        painter->fillRect(box, option.palette.base());
        if (list_.threeD_) {
            drawSunken(*painter, indicator, option.palette);
        } else {
            painter->setPen(option.palette.color(QPalette::Text));
            painter->drawRect(box.adjusted(0, 0, -1, -1));
        }
        if (item.checkState == Qt::Checked) {
            const QRectF mark = QRectF(box).adjusted(3, 3, -3, -3);
            QPen pen(option.palette.color(QPalette::Text), 2);
            painter->setPen(pen);
            painter->setRenderHint(QPainter::Antialiasing);
            const QPointF points[] = {{mark.left(), mark.center().y()},
                                      {mark.left() + mark.width() * 0.4, mark.bottom()},
                                      {mark.right(), mark.top()}};
            painter->drawPolyline(points, 3);
        }
        painter->restore();
    }

private:
    // Two rings lit from the top left, as a 3-D check box is drawn: darker
    // above and left, lighter below and right. The lower and right sides are
    // greys rather than white, so that on a white list the box stays closed.
    static void drawSunken(QPainter& painter, const QRect& box, const QPalette& palette)
    {
        const auto ring = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
            painter.setPen(topLeft);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        };
        ring(box, palette.color(QPalette::Dark), palette.color(QPalette::Midlight));
        ring(box.adjusted(1, 1, -1, -1), palette.color(QPalette::Shadow), palette.color(QPalette::Button));
    }

    CheckedListBox& list_;
};

CheckedListBox::CheckedListBox(QWidget* parent, const Props& props)
    : Control(parent), checkOnClick_(props.checkOnClick), threeD_(props.threeDCheckBoxes)
{
    Accessibility::serveInterfaces();
    applyCommon(*this, props);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(props.horizontalScrollbar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setAcceptDrops(props.allowDrop);
    setItemDelegate(new CheckIndicatorDelegate(*this));
    for (const QString& text : props.items) {
        auto* item = new QListWidgetItem(text, this);
        // Not user-checkable: the clicks are this list's own rule, not Qt's.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

bool CheckedListBox::isItemChecked(int index) const
{
    return item(index)->checkState() == Qt::Checked;
}

void CheckedListBox::setItemChecked(int index, bool checked)
{
    if (isItemChecked(index) == checked)
        return;
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Qt 6.4 reports a changed item only as changed model data, which no
    // screen reader speaks; the item's check box reports its new state.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(this)->child(index);
    if (QAccessibleInterface* check = entry ? entry->child(0) : nullptr) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(check, changed);
        QAccessible::updateAccessibility(&event);
    }
}

int CheckedListBox::checkedCount() const
{
    int checked = 0;
    for (int i = 0; i < count(); ++i)
        checked += isItemChecked(i);
    return checked;
}

void CheckedListBox::toggle(int index)
{
    setItemChecked(index, !isItemChecked(index));
}

void CheckedListBox::pressAt(const QPoint& position)
{
    QListWidgetItem* pressed = itemAt(position);
    if (!pressed)
        return;
    const bool wasSelected = currentItem() == pressed && pressed->isSelected();
    setCurrentItem(pressed);
    if (checkOnClick_ || wasSelected)
        toggle(row(pressed));
}

void CheckedListBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CheckedListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    pressAt(event->position().toPoint());
    event->accept();
}

void CheckedListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is a click like any other.
    mousePressEvent(event);
}

void CheckedListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        toggle(currentRow());
        event->accept();
        return;
    }
    Control::keyPressEvent(event);
}

void CheckedListBox::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

}  // namespace Kordex::ui
