#include "ui/CalendarAccessible.h"

#include "ui/DateTimePicker.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QPointer>
#include <QTableView>

#include <map>
#include <optional>

namespace Kordex::ui::CalendarAccessible {

namespace {

// Qt 6.4.2 and 6.8.2 present QCalendarWidget's grid as a plain table whose
// cells are named by the model's display text, the day number alone: Orca
// reads "table with 7 rows 7 columns" on opening, every move by a week as
// the whole row of numbers, and neither the month, the weekday nor the date
// chosen. The grid's model is private; what a cell holds is found through
// the public model interface (the day number) and the calendar's page (the
// month shown), so that no private header is needed.
constexpr int DaysInWeek = 7;
constexpr int WeeksShown = 6;

// A place in the day grid, from the first day shown.
struct Place {
    int week;
    int weekday;
};

class DayGrid {
public:
    explicit DayGrid(QTableView& view) : view_(view), calendar_(qobject_cast<QCalendarWidget*>(view.parentWidget())) {}

    bool valid() const { return calendar_ && view_.model(); }

    QDate dateAt(Place place) const
    {
        const QModelIndex cell = indexAt(place);
        bool numeric = false;
        const int day = cell.data(Qt::DisplayRole).toInt(&numeric);
        if (!numeric)
            return {};
        // The first weeks may end the month before the one shown, the last
        // ones begin the month after it.
        QDate month(calendar_->yearShown(), calendar_->monthShown(), 1);
        if (place.week < 2 && day > 15)
            month = month.addMonths(-1);
        else if (place.week >= WeeksShown - 2 && day < 15)
            month = month.addMonths(1);
        return QDate(month.year(), month.month(), day);
    }

    std::optional<Place> placeOf(const QDate& date) const
    {
        for (int week = 0; week < WeeksShown; ++week)
            for (int weekday = 0; weekday < DaysInWeek; ++weekday)
                if (dateAt({week, weekday}) == date)
                    return Place{week, weekday};
        return std::nullopt;
    }

    std::optional<Place> placeOf(const QModelIndex& index) const
    {
        const Place place{index.row() - firstRow(), index.column() - firstColumn()};
        if (!index.isValid() || place.week < 0 || place.week >= WeeksShown || place.weekday < 0
            || place.weekday >= DaysInWeek)
            return std::nullopt;
        return place;
    }

    QModelIndex indexAt(Place place) const
    {
        return view_.model()->index(firstRow() + place.week, firstColumn() + place.weekday);
    }

    QDate current() const
    {
        const auto place = placeOf(view_.currentIndex());
        return place ? dateAt(*place) : QDate();
    }

    QCalendarWidget& calendar() const { return *calendar_; }
    QTableView& view() const { return view_; }

    // The whole date as the picker that owns the calendar shows it.
    QString wholeDate(const QDate& date) const
    {
        for (QWidget* owner = calendar_->parentWidget(); owner; owner = owner->parentWidget())
            if (auto* picker = qobject_cast<DateTimePicker*>(owner))
                return picker->locale().toString(date, picker->displayFormat());
        return {};
    }

private:
    // The weekday names and the week numbers are the model's first row and
    // column, where the calendar shows them.
    int firstRow() const { return calendar_->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1; }
    int firstColumn() const { return calendar_->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1; }

    QTableView& view_;
    QPointer<QCalendarWidget> calendar_;
};

// The day grid of a date picker's calendar; a calendar elsewhere is Qt's.
QTableView* calendarView(QObject* object)
{
    auto* view = qobject_cast<QTableView*>(object);
    if (!view || view->objectName() != QLatin1String("qt_calendar_calendarview")
        || !qobject_cast<QCalendarWidget*>(view->parentWidget()))
        return nullptr;
    for (QWidget* owner = view->parentWidget(); owner; owner = owner->parentWidget())
        if (qobject_cast<DateTimePicker*>(owner))
            return view;
    return nullptr;
}

// One day of the grid, the same object for the same date whichever page
// shows it, so that a screen reader never reads a name it kept for another
// day at that place.
class DayCell : public QAccessibleInterface {
public:
    DayCell(QTableView& view, const QDate& date) : view_(&view), date_(date) {}

    bool isValid() const override { return view_ && DayGrid(*view_).valid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const DayGrid grid(*view_);
        if (kind == QAccessible::Name)
            return grid.wholeDate(date_);
        // Orca speaks no selected state for a cell, only the lack of one
        // ("not selected"); the chosen day says so in its description.
        if (kind == QAccessible::Description && grid.calendar().selectedDate() == date_)
            return QStringLiteral("selected");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const auto place = isValid() ? DayGrid(*view_).placeOf(date_) : std::nullopt;
        if (!place)
            return {};
        const QRect local = view_->visualRect(DayGrid(*view_).indexAt(*place));
        return {view_->viewport()->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const DayGrid grid(*view_);
        state.focusable = true;
        state.selectable = true;
        state.selected = grid.calendar().selectedDate() == date_;
        state.focused = view_->hasFocus() && grid.current() == date_;
        state.disabled = !view_->isEnabled() || date_ < grid.calendar().minimumDate()
                         || date_ > grid.calendar().maximumDate();
        state.invisible = !view_->isVisible() || !grid.placeOf(date_);
        return state;
    }

private:
    QPointer<QTableView> view_;
    const QDate date_;
};

// The grid: the days shown, by week, then by weekday; named by its month.
// A table to assistive technology, whose size Orca reads with its name on
// opening (a table without that interface Orca takes for layout and does
// not name). Its cells have no table cell interface: where a cell tells no
// row, Orca reads the day reached and not its whole week.
class CalendarGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CalendarGrid(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child(row * DaysInWeek + column);
    }
    int rowCount() const override { return grid().valid() ? WeeksShown : 0; }
    int columnCount() const override { return grid().valid() ? DaysInWeek : 0; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    // The chosen day is the one selected cell.
    int selectedCellCount() const override { return current() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QAccessibleInterface* day = current();
        return day ? QList<QAccessibleInterface*>{day} : QList<QAccessibleInterface*>{};
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    ~CalendarGrid() override
    {
        for (const auto& [day, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !grid().valid())
            return QAccessibleWidget::text(kind);
        const QCalendarWidget& calendar = grid().calendar();
        return calendar.locale().standaloneMonthName(calendar.monthShown()) + u' '
               + QString::number(calendar.yearShown());
    }

    int childCount() const override { return grid().valid() ? WeeksShown * DaysInWeek : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellFor(grid().dateAt({index / DaysInWeek, index % DaysInWeek}));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [day, id] : cells_)
            if (QAccessible::accessibleInterface(id) == child) {
                const auto place = grid().placeOf(QDate::fromJulianDay(day));
                return place ? place->week * DaysInWeek + place->weekday : -1;
            }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const auto place = grid().placeOf(view()->indexAt(local));
        return place ? cellFor(grid().dateAt(*place)) : nullptr;
    }

    QAccessibleInterface* focusChild() const override { return view()->hasFocus() ? current() : nullptr; }

    QAccessibleInterface* current() const { return grid().valid() ? cellFor(grid().current()) : nullptr; }

private:
    QTableView* view() const { return static_cast<QTableView*>(widget()); }
    DayGrid grid() const { return DayGrid(*view()); }

    QAccessibleInterface* cellFor(const QDate& date) const
    {
        if (!date.isValid())
            return nullptr;
        const auto known = cells_.find(date.toJulianDay());
        if (known != cells_.end())
            return QAccessible::accessibleInterface(known->second);
        auto* cell = new DayCell(*view(), date);
        cells_[date.toJulianDay()] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }

    mutable std::map<qint64, QAccessible::Id> cells_;
};

}  // namespace

QAccessibleInterface* interfaceFor(QObject* object)
{
    QTableView* view = calendarView(object);
    return view ? new CalendarGrid(view) : nullptr;
}

bool mendedEvent(QAccessibleEvent* event, QAccessible::UpdateHandler forward)
{
    QTableView* view = calendarView(event->object());
    if (!view || (event->type() != QAccessible::Focus && event->child() < 0))
        return false;
    // Qt numbers a table's cells with its hidden headers counted in, which
    // this grid does not have; its other events about single cells (a
    // selection moved) are told by the focus that comes with them.
    if (event->type() != QAccessible::Focus)
        return true;
    auto* grid = dynamic_cast<CalendarGrid*>(QAccessible::queryAccessibleInterface(view));
    QAccessibleInterface* day = grid ? grid->current() : nullptr;
    if (!day) {
        QAccessibleEvent whole(view, QAccessible::Focus);
        forward(&whole);
        return true;
    }
    QAccessibleEvent focus(day, QAccessible::Focus);
    forward(&focus);
    return true;
}

}  // namespace Kordex::ui::CalendarAccessible
