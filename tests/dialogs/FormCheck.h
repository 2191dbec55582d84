#pragma once

// Checks of a form against its control table, shared by the dialog tests:
// kind, text, geometry, look, stacking and anchoring of every row, and the
// keyboard order as Tab walks it; plus the texts and moves those tests share.

#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/Control.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

namespace Kordex::test::formcheck {

inline const QString ReportHeader = "The following errors found in your input:\n\n";
inline const QString Question = "Are you sure that you want to perform this operation?";

enum class Kind {
    Label,
    Button,
    TextBox,
    MultilineTextBox,
    CheckBox,
    ComboBox,
    CheckedListBox,
    ListBox,
    DateTimePicker,
    ProgressBar,
};

// How a row paints itself: the dark band (dark back, light text), a dark back
// only (check boxes on a band), or the default colours.
enum class Colours { Default, DarkLabel, DarkBack };

struct RowFont {
    const char* family = nullptr;  // nullptr: the form's default font
    double points = 0;
    bool underline = false;
};

inline const Qt::Alignment MiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline const RowFont CaptionFont = {"Microsoft Sans Serif", 12, true};
inline const RowFont HeadingFont = {"Microsoft Sans Serif", 14.25};
inline const RowFont EntryFont = {"Microsoft Sans Serif", 15.75};

struct Row {
    const char* name;
    Kind kind;
    QString text;  // a list's items joined by '|'
    QRect geometry;
    ui::Anchor anchor = ui::Anchor::TopLeft;
    Colours colours = Colours::Default;
    RowFont font{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;  // labels only
    int tab = -1;  // only for tables whose Tab order is derived from the rows
};

inline Row withTab(int tab, Row row)
{
    row.tab = tab;
    return row;
}

inline Row checkRow(const char* name, QRect geometry, int tab)
{
    return withTab(tab, {name, Kind::CheckBox, "", geometry, ui::Anchor::TopLeft, Colours::DarkBack});
}

inline Row captionRow(const char* name, const QString& text, QRect geometry, int tab)
{
    return withTab(tab, {name, Kind::Label, text, geometry, ui::Anchor::TopLeft, Colours::DarkLabel, CaptionFont,
                         MiddleLeft});
}

inline Row headingRow(const char* name, const QString& text, QRect geometry, int tab,
                      Qt::Alignment align = MiddleLeft)
{
    return withTab(tab, {name, Kind::Label, text, geometry, ui::Anchor::TopLeft, Colours::DarkLabel, HeadingFont,
                         align});
}

inline Row boxRow(const char* name, QRect geometry, RowFont font, int tab, Kind kind = Kind::TextBox)
{
    return withTab(tab, {name, kind, "", geometry, ui::Anchor::TopLeft, Colours::Default, font});
}

inline QString itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items.join('|');
}

inline QString textOf(QWidget& control, Kind kind)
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
        return itemsOf(static_cast<QListWidget&>(control));
    case Kind::CheckBox:
    case Kind::DateTimePicker:
    case Kind::ProgressBar:
        break;
    }
    return {};
}

inline bool isKind(QWidget& control, Kind kind)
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
    case Kind::DateTimePicker:
        return dynamic_cast<ui::DateTimePicker*>(&control);
    case Kind::ProgressBar:
        return dynamic_cast<ui::ProgressBar*>(&control);
    }
    return false;
}

// Every row as built: kind, text, place, colours, font and alignment; and
// each row lies behind the one before it.
inline void expectRows(QWidget& form, const std::vector<Row>& rows)
{
    QWidget* previous = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget& control = *child<QWidget>(form, row.name);
        EXPECT_TRUE(isKind(control, row.kind));
        EXPECT_EQ(textOf(control, row.kind), row.text);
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
            // The family the row names, drawn with the face that stands in for it.
            EXPECT_EQ(control.font().family(), ui::tableFont({.family = row.font.family}).family());
            EXPECT_DOUBLE_EQ(control.font().pointSizeF(), row.font.points);
            EXPECT_EQ(control.font().underline(), row.font.underline);
            EXPECT_FALSE(control.font().bold());
        } else {
            EXPECT_EQ(control.font(), form.font());
        }
        if (row.kind == Kind::Label) {
            EXPECT_EQ(static_cast<ui::Label&>(control).alignment(), row.align);
        }
        if (previous) {
            const auto siblings = control.parentWidget()->children();
            EXPECT_LT(siblings.indexOf(&control), siblings.indexOf(previous));
        }
        previous = &control;
    }
}

// As expectRows, for a form whose rows, given in add order, are all its
// controls: they sit directly on the form and nothing else does.
inline void expectOnlyRows(QWidget& form, const std::vector<Row>& rows)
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
        EXPECT_EQ(child<QWidget>(form, row.name)->parentWidget(), &form);
    }
    expectRows(form, rows);
}

// Grows the form by the given amount; then centred anchors have moved by half
// of it and the default anchor has kept its place.
inline void expectAnchoredAfterGrowing(QWidget& form, const std::vector<Row>& rows, QSize growth)
{
    form.resize(form.size() + growth);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool centredX = row.anchor == ui::Anchor::None;
        const bool centredY = row.anchor != ui::Anchor::TopLeft;
        const QPoint shift(centredX ? growth.width() / 2 : 0, centredY ? growth.height() / 2 : 0);
        EXPECT_EQ(child<QWidget>(form, row.name)->pos(), row.geometry.topLeft() + shift);
    }
}

// The rows that take the focus, in the order of their tab indices.
inline QStringList tabOrder(const std::vector<Row>& rows)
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

// The named control around the keyboard focus; Qt's own inner parts are
// passed over.
inline QWidget* focusedNamedWidget()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            return widget;
    return nullptr;
}

// The control that has the keyboard focus, named as in its table.
inline QString focusedControl()
{
    QWidget* widget = focusedNamedWidget();
    return widget ? widget->objectName() : QString();
}

// The control focused once the form is active, then each one Tab reaches,
// until the focus comes back to the first.
inline QStringList focusCycle(QWidget& form, int limit = 30)
{
    QStringList order;
    if (!waitFor([&] { return form.isActiveWindow() && !focusedControl().isEmpty(); }))
        return order;
    order << focusedControl();
    for (int presses = 0; presses < limit; ++presses) {
        key(Qt::Key_Tab);
        const QString focused = focusedControl();
        if (focused == order.front())
            break;
        order << focused;
    }
    return order;
}

// A cyclic order seen from the given control.
inline QStringList rotatedTo(QStringList order, const QString& first)
{
    const qsizetype at = order.indexOf(first);
    if (at > 0)
        std::rotate(order.begin(), order.begin() + at, order.end());
    return order;
}

// The form's caption and size, every row as built, and the Tab order from
// the control focused first.
inline void expectTable(QWidget& form, const QString& caption, QSize size, const std::vector<Row>& rows,
                        const QStringList& focusOrder)
{
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_EQ(form.size(), size);
    expectRows(form, rows);
    EXPECT_EQ(focusCycle(form), focusOrder);
}

// The box asks question under caption, with Yes and No.
inline void expectQuestion(const MessageBoxRecord& box, const QString& caption, const QString& question = Question)
{
    EXPECT_EQ(box.text, question);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(box.icon, ui::MessageBoxIcon::Question);
}

// The box is the report of the rules the input failed, report its whole text.
inline void expectReport(const MessageBoxRecord& box, const QString& report)
{
    EXPECT_EQ(box.text, report);
    EXPECT_EQ(box.caption, "Errors Found in the Input");
    EXPECT_EQ(box.buttons, QStringList({"OK"}));
    EXPECT_EQ(box.icon, ui::MessageBoxIcon::Warning);
}

inline ui::TextBox& textBox(QWidget& form, const char* name)
{
    return *child<ui::TextBox>(form, name);
}

inline void clickButton(QWidget& form, const char* name)
{
    click(*child<ui::Button>(form, name));
}

// Leaves the form the way a user gives up: its Cancel button or its close box.
inline void cancelOrClose(QWidget& form, bool byCloseBox)
{
    if (byCloseBox)
        closeBox(form);
    else
        clickButton(form, "CancelButton");
}

// For a dialog that only its Cancel button and its close box end: each ends
// it with Cancel and without any check or question, with entry typed into
// box; Enter and Escape typed there have no form-wide meaning. handsOn then
// checks what the cancelled dialog offers its opener.
template <class F>
void expectOnlyCancelEndsIt(const char* box, const QString& entry,
                            const std::function<void(const F&)>& handsOn = nullptr)
{
    enum class Way { Cancel, CloseBox, EnterAndEscapeThenCancel };
    for (const Way way : {Way::Cancel, Way::CloseBox, Way::EnterAndEscapeThenCancel}) {
        SCOPED_TRACE(way == Way::Cancel ? "Cancel" : way == Way::CloseBox ? "close box" : "Enter and Escape");
        MessageBoxProbe probe(QStringList{});
        F dialog;
        onNextDialog<F>([&](F& shown) {
            type(textBox(shown, box), entry);
            if (way == Way::EnterAndEscapeThenCancel) {
                key(Qt::Key_Return);
                key(Qt::Key_Escape);
                EXPECT_TRUE(shown.isVisible());
                EXPECT_EQ(probe.count(), 0);
            }
            cancelOrClose(shown, way == Way::CloseBox);
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        EXPECT_EQ(probe.count(), 0);
        if (handsOn)
            handsOn(dialog);
    }
}

// Shows the dialog modally, runs body once it is on screen and, unless body
// closed it, cancels it. Returns the verdict. A failure to find a control
// fails the test instead of escaping the dialog's event loop.
template <class F>
ui::DialogResult runDialog(F& dialog, const std::type_identity_t<std::function<void(F&)>>& body)
{
    onNextDialog<F>([&body](F& shown) {
        try {
            body(shown);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        if (shown.isVisible())
            clickButton(shown, "CancelButton");
    });
    return dialog.ShowDialog();
}

}  // namespace Kordex::test::formcheck
