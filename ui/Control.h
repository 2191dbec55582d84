#pragma once

#include "ui/Props.h"

#include <QBasicTimer>
#include <QEvent>
#include <QWidget>

namespace Kordex::ui {

// The pause before a resting pointer counts as a hover. X11 has no system
// setting for it, so the layer uses 400 ms; tests shorten it.
int HoverDelay();
void SetHoverDelay(int milliseconds);

// Tracks one control's pointer: MouseHover once per entry after the hover
// delay, MouseLeave when the pointer leaves. A disabled control raises neither.
class HoverState {
public:
    enum class Raise { Nothing, Hover, Leave };
    Raise react(QWidget& control, const QEvent& event);

private:
    QBasicTimer timer_;
    bool raised_ = false;
};

// Applies the common fields of a row: Name, Location, Size, Look.
void applyCommon(QWidget& control, const Props& props);

// Base of every control kind with pointer events. Self declares the Qt
// signals MouseHover and MouseLeave; this base raises them.
template <class QtBase, class Self>
class Control : public QtBase {
protected:
    explicit Control(QWidget* parent) : QtBase(parent) {}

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
