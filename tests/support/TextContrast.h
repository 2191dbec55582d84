#pragma once

// The contrast of every text a form shows, measured two ways: from the
// palette colours each kind of control paints its text and background with,
// and from the pixels of a picture of the form.

#include "ui/Control.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kordex::test {

struct TextColours {
    QColor fore;
    QColor back;
    double contrast() const { return ui::contrastRatio(fore, back); }
};

// The colour that lies behind a control that fills no background of its own.
inline QColor colourBehind(const QWidget& control)
{
    for (const QWidget* widget = &control; widget; widget = widget->parentWidget())
        if (widget->autoFillBackground() || widget->isWindow())
            return widget->palette().color(widget->isWindow() && !widget->autoFillBackground()
                                               ? QPalette::Window
                                               : widget->backgroundRole());
    return control.palette().color(QPalette::Window);
}

// The colours a control draws its text with and on, as Qt's widgets paint
// them; nullopt for a control that shows no text, or a disabled one (whose
// text may be faint by design).
inline std::optional<TextColours> paintedText(const QWidget& control)
{
    if (!control.isEnabled() || !control.isVisibleTo(control.window()))
        return std::nullopt;
    const QPalette& palette = control.palette();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty())
            return std::nullopt;
        return TextColours{palette.color(label->foregroundRole()), colourBehind(*label)};
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        if (check->text().isEmpty())
            return std::nullopt;
        return TextColours{palette.color(QPalette::WindowText), colourBehind(*check)};
    }
    if (qobject_cast<const QPushButton*>(&control))
        return TextColours{palette.color(QPalette::ButtonText), palette.color(QPalette::Button)};
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        if (combo->isEditable())
            return TextColours{palette.color(QPalette::Text), palette.color(QPalette::Base)};
        return TextColours{palette.color(QPalette::ButtonText), palette.color(QPalette::Button)};
    }
    if (qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QAbstractItemView*>(&control) ||
        qobject_cast<const QPlainTextEdit*>(&control) || qobject_cast<const QTextEdit*>(&control) ||
        qobject_cast<const QAbstractSpinBox*>(&control))
        return TextColours{palette.color(QPalette::Text), palette.color(QPalette::Base)};
    return std::nullopt;
}

// Measured in a picture: the background is the commonest colour of the
// area, the text the colour that stands out from it the most (the middle of
// a glyph's stroke, where antialiasing leaves the full colour).
// Parts of the area that other controls cover (an enabling check box on its
// caption) are left out.
inline std::optional<TextColours> measuredText(const QImage& picture, const QRect& area,
                                               const std::vector<QRect>& covered = {})
{
    std::map<QRgb, int> counts;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::none_of(covered.begin(), covered.end(), [x, y](const QRect& r) { return r.contains(x, y); }))
                ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.size() < 2)
        return std::nullopt;
    QRgb back = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[back])
            back = colour;
    QRgb fore = back;
    for (const auto& entry : counts)
        if (ui::contrastRatio(QColor(entry.first), QColor(back)) > ui::contrastRatio(QColor(fore), QColor(back)))
            fore = entry.first;
    return TextColours{QColor(fore), QColor(back)};
}

// Where a picture of the window shows a control's text: a label's whole
// area, a push button's inside its frame.
inline std::optional<QRect> textArea(const QWidget& control)
{
    if (!control.isEnabled() || !control.isVisibleTo(control.window()))
        return std::nullopt;
    const QRect whole(control.mapTo(control.window(), QPoint(0, 0)), control.size());
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text().isEmpty() ? std::nullopt : std::optional<QRect>(whole);
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button->text().isEmpty() ? std::nullopt : std::optional<QRect>(whole.adjusted(4, 4, -4, -4));
    return std::nullopt;
}

// The other controls of the same parent that lie over a control, in window
// coordinates.
inline std::vector<QRect> coveringSiblings(const QWidget& control)
{
    std::vector<QRect> covered;
    if (!control.parentWidget())
        return covered;
    for (const QWidget* sibling : control.parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (sibling != &control && sibling->isVisibleTo(control.window()) && sibling->geometry().intersects(control.geometry()))
            covered.emplace_back(sibling->mapTo(control.window(), QPoint(0, 0)), sibling->size());
    return covered;
}

}  // namespace Kordex::test
