#pragma once

// Helpers shared by the tests of the two query dialogs and of the user filter
// they carry: opening a dialog and acting in it, the user's ways of setting
// the criteria, and the check of a dialog against its control table.

#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace Kordex::test::userfilter {

inline const QString ReportHeader = "The following errors found in your input:\n\n";
inline const QString Question = "Are you sure that you want to perform this operation?";

// The report box text for these lines, each ending in a line break.
inline QString Report(const QStringList& lines)
{
    QString text = ReportHeader;
    for (const QString& line : lines)
        text += line + "\n";
    return text;
}

// Shows the dialog modally, runs body once it is on screen and, unless body
// closed it, cancels it. Returns the verdict.
inline ui::DialogResult RunDialog(ui::FormBase& dialog, const std::function<void(QWidget&)>& body)
{
    onNextModal([&body](QWidget& shown) {
        try {
            body(shown);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        if (shown.isVisible())
            click(*child<ui::Button>(shown, "CancelButton"));
    });
    return dialog.ShowDialog();
}

inline void ClickControl(QWidget& form, const char* name)
{
    click(*child<QWidget>(form, name));
}

inline void TypeInto(QWidget& form, const char* box, const QString& text)
{
    type(*child<ui::TextBox>(form, box), text);
}

// Clicks on one item of a list.
inline void ClickItem(QWidget& form, const char* list, int row)
{
    auto& box = *child<QListWidget>(form, list);
    click(*box.viewport(), box.visualItemRect(box.item(row)).center());
}

// Picks an entry of the card ID format selector with the arrow keys, as a
// user would; -1 is the state of a cleared choice, which only code reaches.
inline void ChooseFormat(QWidget& form, int index)
{
    auto& selector = *child<ui::ComboBox>(form, "CardIDFormatSelector");
    if (index == -1) {
        selector.setSelectedIndex(-1);
        return;
    }
    click(selector, {8, selector.height() / 2});
    for (int presses = 0; presses < 4 && selector.selectedIndex() != index; ++presses)
        key(selector.selectedIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(selector.selectedIndex(), index);
}

// Clicks the confirm button while a probe answers the boxes; returns them.
inline std::vector<MessageBoxRecord> Confirm(QWidget& form, const QStringList& answers)
{
    MessageBoxProbe probe(answers);
    ClickControl(form, "ConfirmationButton");
    return probe.seen();
}

// The status line text once the pointer has come to rest on the control.
inline QString HelpOf(QWidget& form, const char* name)
{
    // A hover needs a fresh entry of the pointer.
    movePointerOff(form);
    QWidget& control = *child<QWidget>(form, name);
    EXPECT_TRUE(hover(control)) << name;
    return child<ui::Label>(form, "StatusBar")->text();
}

// --- Control tables ---------------------------------------------------------

enum class Kind { Label, Button, TextBox, MultilineTextBox, CheckBox, ComboBox, CheckedListBox, ListBox, DatePicker };

// The dark band (dark back, light text), a dark back only, or the defaults.
enum class Colours { Default, DarkLabel, DarkBack };

struct FontSpec {
    const char* family = nullptr;  // nullptr: the form's default font
    double points = 0;
    bool underline = false;
};

struct Row {
    const char* name;
    Kind kind;
    QString text;  // a list's items joined by '|'
    QRect geometry;
    int tab;
    Colours colours = Colours::Default;
    FontSpec font{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;  // labels only
};

inline const Qt::Alignment MiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline const FontSpec CaptionFont = {"Microsoft Sans Serif", 12, true};
inline const FontSpec HeadingFont = {"Microsoft Sans Serif", 14.25};

inline Row CheckRow(const char* name, QRect geometry, int tab)
{
    return {name, Kind::CheckBox, "", geometry, tab, Colours::DarkBack};
}

inline Row CaptionRow(const char* name, const QString& text, QRect geometry, int tab)
{
    return {name, Kind::Label, text, geometry, tab, Colours::DarkLabel, CaptionFont, MiddleLeft};
}

inline QString ItemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items.join('|');
}

inline QString TextOf(QWidget& control, Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return static_cast<ui::Label&>(control).text();
    case Kind::Button:
        return static_cast<ui::Button&>(control).text();
    case Kind::TextBox:
    case Kind::MultilineTextBox:
        return static_cast<ui::TextBox&>(control).text();
    case Kind::ComboBox: {
        auto& combo = static_cast<ui::ComboBox&>(control);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items.join('|');
    }
    case Kind::CheckedListBox:
    case Kind::ListBox:
        return ItemsOf(static_cast<QListWidget&>(control));
    case Kind::CheckBox:
    case Kind::DatePicker:
        break;
    }
    return {};
}

inline bool IsKind(QWidget& control, Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return dynamic_cast<ui::Label*>(&control);
    case Kind::Button:
        return dynamic_cast<ui::Button*>(&control);
    case Kind::TextBox:
    case Kind::MultilineTextBox: {
        auto* box = dynamic_cast<ui::TextBox*>(&control);
        return box && (kind == Kind::MultilineTextBox) == bool(qobject_cast<QPlainTextEdit*>(box->editor()));
    }
    case Kind::CheckBox:
        return dynamic_cast<ui::CheckBox*>(&control);
    case Kind::ComboBox:
        return dynamic_cast<ui::ComboBox*>(&control);
    case Kind::CheckedListBox:
        return dynamic_cast<ui::CheckedListBox*>(&control);
    case Kind::ListBox:
        return dynamic_cast<ui::ListBox*>(&control);
    case Kind::DatePicker:
        return dynamic_cast<ui::DateTimePicker*>(&control);
    }
    return false;
}

// Every row as built, given in add order: kind, text, place, colours, font,
// alignment, and each row lying behind the rows before it. The form has no
// other controls.
inline void ExpectRows(QWidget& form, const std::vector<Row>& rows)
{
    QStringList stacking;  // front to back
    const auto children = form.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* widget = qobject_cast<QWidget*>(*it); widget && !widget->isWindow())
            stacking << widget->objectName();
    QStringList addOrder;
    for (const Row& row : rows)
        addOrder << row.name;
    EXPECT_EQ(stacking, addOrder);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget& control = *child<QWidget>(form, row.name);
        EXPECT_EQ(control.parentWidget(), &form);
        EXPECT_TRUE(IsKind(control, row.kind));
        EXPECT_EQ(TextOf(control, row.kind), row.text);
        EXPECT_EQ(control.geometry(), row.geometry);
        switch (row.colours) {
        case Colours::DarkLabel:
            EXPECT_EQ(control.foregroundRole(), QPalette::Light);
            [[fallthrough]];
        case Colours::DarkBack:
            EXPECT_EQ(control.backgroundRole(), QPalette::Shadow);
            EXPECT_TRUE(control.autoFillBackground());
            break;
        case Colours::Default:
            EXPECT_FALSE(control.autoFillBackground());
            break;
        }
        if (row.font.family) {
            EXPECT_EQ(control.font().family(), row.font.family);
            EXPECT_DOUBLE_EQ(control.font().pointSizeF(), row.font.points);
            EXPECT_EQ(control.font().underline(), row.font.underline);
            EXPECT_FALSE(control.font().bold());
        } else {
            EXPECT_EQ(control.font(), form.font());
        }
        if (row.kind == Kind::Label) {
            EXPECT_EQ(static_cast<ui::Label&>(control).alignment(), row.align);
        }
    }
}

// The rows that take the focus, in the order of their tab indices.
inline QStringList TabOrder(const std::vector<Row>& rows)
{
    std::vector<Row> focusable;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(focusable),
                 [](const Row& row) { return row.kind != Kind::Label; });
    std::stable_sort(focusable.begin(), focusable.end(), [](const Row& a, const Row& b) { return a.tab < b.tab; });
    QStringList names;
    for (const Row& row : focusable)
        names << row.name;
    return names;
}

// The control that has the keyboard focus, named as in its table.
inline QString FocusedControl()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            return widget->objectName();
    return {};
}

// The controls that Tab reaches from the focused one, the first included,
// until the focus is back where it started.
inline QStringList FocusCycle(int limit)
{
    QStringList order{FocusedControl()};
    for (int presses = 0; presses < limit; ++presses) {
        key(Qt::Key_Tab);
        const QString focused = FocusedControl();
        if (focused == order.front())
            break;
        // The layer's date picker takes Tab from one date field to the next
        // before it lets the focus go; the order between controls is what
        // this walk checks.
        if (focused != order.back())
            order << focused;
    }
    return order;
}

// A cyclic order seen from the given control.
inline QStringList RotatedTo(QStringList order, const QString& first)
{
    const qsizetype at = order.indexOf(first);
    if (at > 0)
        std::rotate(order.begin(), order.begin() + at, order.end());
    return order;
}

}  // namespace Kordex::test::userfilter
