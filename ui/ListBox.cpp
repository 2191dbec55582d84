#include "ui/ListBox.h"

#include "ui/Accessibility.h"
#include "ui/CheckedListBox.h"

#include <QAccessibleWidget>
#include <QLabel>

#include <map>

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

namespace {

// One item of a list. An item of a checked list is presented as the check
// box it is drawn as: Qt 6.4's list items are checkable for assistive
// technology only when the user may tick them through Qt's own item
// handling, which this list does not use (it has its own click rule), and
// screen readers speak no checked state for a list item; a check box's
// state they speak on every change.
class ListEntry : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ListEntry(QListWidget& list, int row) : list_(list), checked_(qobject_cast<CheckedListBox*>(&list)), row_(row) {}

    bool isValid() const override { return row_ < list_.count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent()->window(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return checked_ ? QAccessible::CheckBox : QAccessible::ListItem; }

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
        state.focusable = true;
        state.selectable = true;
        state.checkable = checked_ != nullptr;
        state.checked = checked_ && checked_->isItemChecked(row_);
        state.selected = list_.item(row_)->isSelected();
        state.focused = list_.hasFocus() && list_.currentRow() == row_;
        state.disabled = !list_.isEnabled();
        state.invisible = !list_.isVisible();
        state.offscreen = !list_.viewport()->rect().intersects(list_.visualItemRect(list_.item(row_)));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {checked_ ? toggleAction() : pressAction()}; }
    void doAction(const QString& action) override
    {
        if (!isValid() || !list_.isEnabled())
            return;
        if (checked_ && action == toggleAction())
            checked_->setItemChecked(row_, !checked_->isItemChecked(row_));
        else if (!checked_ && action == pressAction())
            list_.setCurrentRow(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QListWidget& list_;
    CheckedListBox* const checked_;
    const int row_;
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
        return list()->hasFocus() && list()->currentRow() >= 0 ? child(list()->currentRow()) : nullptr;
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

}  // namespace

QAccessibleInterface* accessibleItemList(QListWidget* list)
{
    return new ItemList(list);
}

}  // namespace Kordex::ui
