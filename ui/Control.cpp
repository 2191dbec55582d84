#include "ui/Control.h"

#include "ui/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QHoverEvent>
#include <QPointer>
#include <QPalette>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace Kordex::ui {

namespace {
int hoverDelayMs = 400;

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

namespace {
// The forms name the families of their home platform; these faces stand in:
// Liberation Sans is metric-compatible with Microsoft Sans Serif, and Carlito
// is a humanist sans of about Trebuchet MS's width.
//
// The installed face is named in the QFont itself rather than given as a
// substitution (QFont::insertSubstitution): Qt 6.4.2 looks a family up by
// its own name first and, where none is installed, asks fontconfig for all
// its fallbacks (a sort of every installed face) before it tries the
// substitutes, then asks once more for the substitute's fallbacks. On a
// desktop with a few thousand faces that was the larger part of building the
// first form.
QString installedFace(const char* family)
{
    static const std::pair<const char*, QString> faces[] = {
        {"Microsoft Sans Serif", QStringLiteral("Liberation Sans")},
        {"Trebuchet MS", QStringLiteral("Carlito")},
    };
    for (const auto& [named, face] : faces)
        if (std::strcmp(named, family) == 0)
            return face;
    return QString::fromLatin1(family);
}
}  // namespace

QFont tableFont(const Font& font)
{
    QFont qtFont(installedFace(font.family));
    qtFont.setPointSizeF(font.points);
    qtFont.setBold(font.style & Bold);
    qtFont.setUnderline(font.style & Underline);
    return qtFont;
}

QFont formFont()
{
    QFont font = tableFont(DefaultFont);
    // Inherited whole by the form's controls: where a control's own font
    // leaves a property unset, Qt takes it from the first ancestor whose font
    // sets it, else from the font the application keeps for the control's
    // class, which the desktop fills.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

int hoverDelay()
{
    return hoverDelayMs;
}

void setHoverDelay(int milliseconds)
{
    hoverDelayMs = milliseconds;
}

namespace {
// Sent to a control whose pointer state is in doubt, to look again.
const QEvent::Type Recheck = QEvent::Type(QEvent::registerEventType());

bool pointerOn(const QWidget& control)
{
    // Asks the window system: the window on top at the pointer decides, at
    // the place the X server tells (Qt 6.4.2 may not know where a window
    // manager put a window that opened over this one; seen under icewm).
    const QWidget* const window = control.window();
    const std::optional<QPoint> at = pointerOnWindow(*window);
    if (!at)
        return false;
    const QWidget* const child = window->childAt(*at);
    const QWidget* const under = child ? child : window;
    return under == &control || control.isAncestorOf(under);
}

// While a control's pointer state is in doubt, the pointer entering any
// other widget or window makes it look again.
class EnterWatch : public QObject {
public:
    static EnterWatch& instance()
    {
        static auto* watch = new EnterWatch(qApp);
        return *watch;
    }

    void add(QWidget& control)
    {
        if (std::find(doubtful_.begin(), doubtful_.end(), &control) == doubtful_.end())
            doubtful_.emplace_back(&control);
        if (doubtful_.size() == 1)
            qApp->installEventFilter(this);
    }

    void remove(QWidget& control)
    {
        std::erase_if(doubtful_, [&control](const QPointer<QWidget>& w) { return !w || w == &control; });
        if (doubtful_.empty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Enter)
            return false;
        for (const QPointer<QWidget>& control : doubtful_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (control && control != watched && !(widget && control->isAncestorOf(widget)))
                QCoreApplication::postEvent(control, new QEvent(Recheck));
        }
        return false;
    }

private:
    using QObject::QObject;
    std::vector<QPointer<QWidget>> doubtful_;
};
}  // namespace

void HoverState::startWait(QWidget& control, QPoint global)
{
    restingAt_ = global;
    if (!raised_ && control.isEnabled())
        // Precise: a coarse timer may fire up to 5 % before the pointer has
        // rested for the whole delay.
        timer_.start(hoverDelayMs, Qt::PreciseTimer, &control);
}

HoverState::Raise HoverState::leave(QWidget& control)
{
    timer_.stop();
    inside_ = false;
    if (suspended_) {
        suspended_ = false;
        EnterWatch::instance().remove(control);
    }
    return control.isEnabled() ? Raise::Leave : Raise::Nothing;
}

HoverState::Raise HoverState::recheck(QWidget& control)
{
    if (!pointerOn(control))
        return leave(control);
    return Raise::Nothing;
}

HoverState::Raise HoverState::react(QWidget& control, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Enter:
        if (suspended_) {
            // Back from a block or grab: the same entry goes on.
            suspended_ = false;
            EnterWatch::instance().remove(control);
        } else if (!inside_) {
            inside_ = true;
            raised_ = false;
        } else {
            break;
        }
        startWait(control, static_cast<const QEnterEvent&>(event).globalPosition().toPoint());
        break;
    case QEvent::HoverMove:
        if (inside_ && !suspended_ && timer_.isActive()) {
            const QPoint at = static_cast<const QHoverEvent&>(event).globalPosition().toPoint();
            const QPoint moved = at - restingAt_;
            if (std::abs(moved.x()) > HoverRestSize / 2 || std::abs(moved.y()) > HoverRestSize / 2)
                startWait(control, at);
        }
        break;
    case QEvent::Leave:
        if (!inside_)
            break;
        if (pointerOn(control)) {
            // The pointer is still here: Qt's Leave is a window about to block
            // this one.
            timer_.stop();
            suspended_ = true;
            EnterWatch::instance().add(control);
            break;
        }
        return leave(control);
    case QEvent::WindowUnblocked:
        if (suspended_) {
            const Raise raised = recheck(control);
            if (raised != Raise::Nothing || !inside_)
                return raised;
            suspended_ = false;
            EnterWatch::instance().remove(control);
            startWait(control, QCursor::pos());
        }
        break;
    case QEvent::Timer:
        if (static_cast<const QTimerEvent&>(event).timerId() == timer_.timerId()) {
            timer_.stop();
            if (inside_ && !suspended_ && !raised_ && control.isEnabled()) {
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
        if (event.type() == Recheck && suspended_)
            return recheck(control);
        break;
    }
    return Raise::Nothing;
}

void applyCommon(QWidget& control, const Props& props)
{
    control.setObjectName(QString::fromLatin1(props.name));
    control.setGeometry(props.location.x, props.location.y, props.size.width, props.size.height);
    const Look& look = props.look;
    if (look.font.family)
        control.setFont(tableFont(look.font));
    // Roles rather than fixed colours, so the bands follow the user's scheme.
    if (look.back != SystemColor::Default) {
        control.setBackgroundRole(roleOf(look.back));
        control.setAutoFillBackground(true);
    }
    if (look.fore != SystemColor::Default)
        control.setForegroundRole(roleOf(look.fore));
}

}  // namespace Kordex::ui
