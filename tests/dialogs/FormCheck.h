#pragma once

// Checks of a dialog against its control table, shared by the group and user
// dialog tests: kind, text, geometry, look and anchoring of every row, and
// the keyboard order as Tab walks it.

#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace Kordex::test::formcheck {

enum class Kind { Label, Button, TextBox, MultilineTextBox, CheckBox, CheckedListBox, ProgressBar };

// How a row paints itself: the dark band, a dark back only (check boxes on a
// band), or the default colours.
enum class Colours { Default, DarkLabel, DarkBack };

struct FontSpec {
    const char* family = nullptr;  // nullptr: the form's default font
    double points = 0;
    bool underline = false;
};

struct Row {
    const char* name;
    Kind kind;
    QString text;
    QRect geometry;
    ui::Anchor anchor = ui::Anchor::TopLeft;
    Colours colours = Colours::Default;
    FontSpec font{};
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;  // labels only
};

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
    case Kind::CheckedListBox: {
        auto& list = static_cast<ui::CheckedListBox&>(control);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items.join('|');
    }
    case Kind::CheckBox:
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
    case Kind::CheckedListBox:
        return dynamic_cast<ui::CheckedListBox*>(&control);
    case Kind::ProgressBar:
        return dynamic_cast<ui::ProgressBar*>(&control);
    }
    return false;
}

// Every row as built: kind, text, place, colours, font and alignment; and the
// rows lie in front of each other in table order.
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
        // Each row lies behind the one before it.
        if (previous) {
            const auto siblings = control.parentWidget()->children();
            EXPECT_LT(siblings.indexOf(&control), siblings.indexOf(previous));
        }
        previous = &control;
    }
}

// After the form has grown by the given amount: centred anchors moved by half
// of it, the default anchor kept its place.
inline void expectAnchored(QWidget& form, const std::vector<Row>& rows, QSize growth)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool centredX = row.anchor == ui::Anchor::None;
        const bool centredY = row.anchor != ui::Anchor::TopLeft;
        const QPoint shift(centredX ? growth.width() / 2 : 0, centredY ? growth.height() / 2 : 0);
        EXPECT_EQ(child<QWidget>(form, row.name)->pos(), row.geometry.topLeft() + shift);
    }
}

// The control that has the keyboard focus, named as in its table.
inline QString focusedControl()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty())
            return widget->objectName();
    return {};
}

// The control focused when the form opened, then each one Tab reaches, until
// the focus comes back to the first.
inline QStringList focusCycle(QWidget& form)
{
    QStringList order;
    if (!waitFor([&] { return form.isActiveWindow() && !focusedControl().isEmpty(); }))
        return order;
    order << focusedControl();
    for (int presses = 0; presses < 30; ++presses) {
        key(Qt::Key_Tab);
        if (focusedControl() == order.front())
            break;
        order << focusedControl();
    }
    return order;
}

}  // namespace Kordex::test::formcheck
