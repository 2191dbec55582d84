#pragma once

#include "ui/Props.h"

#include <QBasicTimer>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace Kordex::ui {

// The pause before a resting pointer counts as a hover. X11 has no system
// setting for it, so the layer uses 400 ms; tests shorten it.
int hoverDelay();
void setHoverDelay(int milliseconds);

// Tracks one control's pointer: MouseHover once per entry, after the pointer
// has rested on the control for the hover delay, and MouseLeave when it
// leaves. A disabled control raises neither.
//
// Resting means staying within HoverRestSize around the point where the
// pointer stopped; a move beyond starts the wait again from the new point.
// A window that only blocks or unblocks the control's window (a message box
// or dialog opening elsewhere) is not a move of the pointer: Qt 6.4.2 sends
// the control under the pointer a Leave when a modal window blocks its
// window and an Enter when it is unblocked, which raise nothing here. A
// window that opens under the pointer covers the control: the pointer has
// left it.
class HoverState {
public:
    enum class Raise { Nothing, Hover, Leave };
    Raise react(QWidget& control, const QEvent& event);

private:
    void startWait(QWidget& control, QPoint global);
    Raise leave(QWidget& control);
    Raise recheck(QWidget& control);

    QBasicTimer timer_;
    QPoint restingAt_;
    bool inside_ = false;
    // Inside, but Qt reported a leave that was no move of the pointer.
    bool suspended_ = false;
    bool raised_ = false;
};

// The rectangle around its resting point within which the pointer still rests.
inline constexpr int HoverRestSize = 4;

// The font of a form where its table names none: the home platform's default.
inline constexpr Font DefaultFont = {"Microsoft Sans Serif", 8.25, Regular};

// A table's font, drawn with the installed face that stands in for its family.
QFont tableFont(const Font& font);

// A form's own font, DefaultFont with every property its own: a control takes
// its table's font or its form's, never one the desktop sets for a kind of
// control (QApplication::setFont(font, className), as platform themes do for
// buttons, combo boxes, labels ...) nor the desktop's general font.
QFont formFont();
// The contrast of two colours by their relative luminance, as WCAG measures
// it: from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b);
// Text reads against what lies behind it from this contrast on (WCAG AA).
inline constexpr double ReadableContrast = 4.5;

// The palette roles a dark band (BackColor ControlDarkDark, ForeColor
// ControlLightLight) is drawn with: the darkest shadow and the highlight
// where they read. Where a scheme makes them too close (dark schemes whose
// highlight is only a dark grey, schemes whose shadow is light, high-contrast
// schemes with both white), the scheme's own pair that reads best as light
// text on a dark band, one whose band differs from the window where there is
// one; where none reads, the pair that comes closest.
struct BandRoles {
    QPalette::ColorRole back;
    QPalette::ColorRole fore;
};
BandRoles readableBandRoles(const QPalette& palette);

// Applies the common fields of a row: Name, Location, Size, Look.
void applyCommon(QWidget& control, const Props& props);

// Base of every control kind with pointer events. Self declares the Qt
// signals MouseHover and MouseLeave; this base raises them.
template <class QtBase, class Self>
class Control : public QtBase {
protected:
    // Hover events carry the pointer's moves over the control and its parts.
    explicit Control(QWidget* parent) : QtBase(parent) { this->setAttribute(Qt::WA_Hover); }

    bool event(QEvent* event) override
    {
        switch (hover_.react(*this, *event)) {
        case HoverState::Raise::Hover:
            emit static_cast<Self*>(this)->MouseHover();
            break;
        case HoverState::Raise::Leave:
            emit static_cast<Self*>(this)->MouseLeave();
            break;
        case HoverState::Raise::Nothing:
            break;
        }
        return QtBase::event(event);
    }

private:
    HoverState hover_;
};

}  // namespace Kordex::ui
