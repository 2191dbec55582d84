#include "ui/Control.h"

#include <QFont>
#include <QPalette>
#include <QTimerEvent>

namespace Kordex::ui {

namespace {
int hoverDelay = 400;

QPalette::ColorRole roleOf(SystemColor color)
{
    switch (color) {
    case SystemColor::ControlDarkDark:
        return QPalette::Shadow;
    case SystemColor::ControlLightLight:
        return QPalette::Light;
    case SystemColor::Info:
        return QPalette::ToolTipBase;
    case SystemColor::Default:
        break;
    }
    return QPalette::NoRole;
}
}  // namespace

int HoverDelay()
{
    return hoverDelay;
}

void SetHoverDelay(int milliseconds)
{
    hoverDelay = milliseconds;
}

HoverState::Raise HoverState::react(QWidget& control, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Enter:
        raised_ = false;
        if (control.isEnabled())
            timer_.start(hoverDelay, &control);
        break;
    case QEvent::Leave:
        timer_.stop();
        if (control.isEnabled())
            return Raise::Leave;
        break;
    case QEvent::Timer:
        if (static_cast<const QTimerEvent&>(event).timerId() == timer_.timerId()) {
            timer_.stop();
            if (!raised_ && control.isEnabled() && control.underMouse()) {
                raised_ = true;
                return Raise::Hover;
            }
        }
        break;
    case QEvent::EnabledChange:
        if (!control.isEnabled())
            timer_.stop();
        break;
    default:
        break;
    }
    return Raise::Nothing;
}

void applyCommon(QWidget& control, const Props& props)
{
    control.setObjectName(QString::fromLatin1(props.name));
    control.setGeometry(props.location.x, props.location.y, props.size.width, props.size.height);
    const Look& look = props.look;
    if (look.font.family) {
        QFont font(QString::fromLatin1(look.font.family));
        font.setPointSizeF(look.font.points);
        font.setBold(look.font.style & Bold);
        font.setUnderline(look.font.style & Underline);
        control.setFont(font);
    }
    // Roles rather than fixed colours, so the bands follow the user's scheme.
    if (look.back != SystemColor::Default) {
        control.setBackgroundRole(roleOf(look.back));
        control.setAutoFillBackground(true);
    }
    if (look.fore != SystemColor::Default)
        control.setForegroundRole(roleOf(look.fore));
}

}  // namespace Kordex::ui
