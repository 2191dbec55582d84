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

}  // namespace

QAccessibleInterface* accessibleItemList(QListWidget* list)
{
    return new ItemList(list);
}

}  // namespace Kordex::ui
