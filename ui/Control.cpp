#include "ui/Control.h"

#include "desktop/Fonts.h"
#include "desktop/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFont>
#include <QHoverEvent>
#include <QPointer>
#include <QPalette>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace Kordex::ui {

namespace {
int hoverDelayMs = 400;

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// Keeps the roles of a control's system colours readable when the user
// changes the colour scheme while the program runs.
class SchemeFollower : public QObject {
public:
    SchemeFollower(QWidget& control, SystemColor back, SystemColor fore)
        : QObject(&control), control_(control), back_(back), fore_(fore)
    {
        apply();
        control.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &control_ && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const BandRoles band = readableBandRoles(control_.palette());
        QPalette::ColorRole back = control_.backgroundRole();
        QPalette::ColorRole fore = control_.foregroundRole();
        if (back_ == SystemColor::ControlDarkDark)
            back = band.back;
        else if (back_ == SystemColor::Info)
            back = QPalette::ToolTipBase;
        if (fore_ == SystemColor::ControlLightLight)
            fore = band.fore;
        else if (back_ == SystemColor::Info)
            // Text on the tooltip colour takes the tooltip's text colour: a
            // dark scheme's window text may be as light as that background.
            fore = QPalette::ToolTipText;
        // Setting a role sends the control a palette change of its own.
        if (back != control_.backgroundRole())
            control_.setBackgroundRole(back);
        if (fore != control_.foregroundRole())
            control_.setForegroundRole(fore);
    }

    QWidget& control_;
    SystemColor back_;
    SystemColor fore_;
};
}  // namespace

QFont tableFont(const Font& font)
{
    QFont qtFont(desktop::installedFace(font.family));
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
    // class, which the desktop fills. Every bit, not the AllPropertiesResolved
    // of the Qt this is built with: Qt 6.8 resolves font features and variable
    // axes too (0xfffff), which Qt 6.4's value (0x3ffff), built into the one
    // binary for both, would leave to the desktop's font.
    font.setResolveMask(~0u);
    return font;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

BandRoles readableBandRoles(const QPalette& palette)
{
    const BandRoles own = {QPalette::Shadow, QPalette::Light};
    const auto contrast = [&palette](BandRoles pair) {
        return contrastRatio(palette.color(pair.back), palette.color(pair.fore));
    };
    const auto lightOnDark = [&palette](BandRoles pair) {
        return relativeLuminance(palette.color(pair.back)) < relativeLuminance(palette.color(pair.fore));
    };
    if (lightOnDark(own) && contrast(own) >= ReadableContrast)
        return own;
    // The scheme's pairs of a background and the text drawn on it, and the
    // 3-D colours with the text colours meant to stand out on them.
    constexpr BandRoles pairs[] = {
        {QPalette::Shadow, QPalette::BrightText},      {QPalette::Shadow, QPalette::HighlightedText},
        {QPalette::Dark, QPalette::Light},             {QPalette::Dark, QPalette::BrightText},
        {QPalette::Highlight, QPalette::HighlightedText}, {QPalette::WindowText, QPalette::Window},
        {QPalette::Window, QPalette::WindowText},      {QPalette::Text, QPalette::Base},
        {QPalette::Base, QPalette::Text},              {QPalette::ButtonText, QPalette::Button},
        {QPalette::Button, QPalette::ButtonText},
    };
    // A band that takes the window's own colour no longer stands out from
    // the window: one that differs goes first.
    const auto standsOut = [&palette](BandRoles pair) {
        return palette.color(pair.back) != palette.color(QPalette::Window);
    };
    std::optional<BandRoles> best;
    for (const bool mustStandOut : {true, false}) {
        for (const BandRoles pair : pairs)
            if (lightOnDark(pair) && contrast(pair) >= ReadableContrast && (!mustStandOut || standsOut(pair)) &&
                (!best || contrast(pair) > contrast(*best)))
                best = pair;
        if (best)
            return *best;
    }
    best = own;
    for (const BandRoles pair : pairs)
        if (contrast(pair) > contrast(*best))
            best = pair;
    return *best;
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
    const std::optional<QPoint> at = desktop::pointerOnWindow(*window);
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
    if (look.back != SystemColor::Default)
        control.setAutoFillBackground(true);
    if (look.back != SystemColor::Default || look.fore != SystemColor::Default)
        new SchemeFollower(control, look.back, look.fore);
}

}  // namespace Kordex::ui
