#include "desktop/WindowPolicy.h"

#include "desktop/WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace Kordex::desktop {

namespace {
// How often the end of a border drag is looked for while one lasts.
constexpr int DragEndPollMs = 50;
}  // namespace

WindowPolicy::WindowPolicy(QWidget& window) : window_(window) {}

WindowPolicy::~WindowPolicy() = default;

void WindowPolicy::setDesign(const Design& design)
{
    design_ = design;
}

namespace {
// The monitor that holds the middle of a place on the screen; Qt learns a
// window's monitor only after it has moved there.
QScreen* monitorHolding(const QRect& place)
{
    QScreen* monitor = QGuiApplication::screenAt(place.center());
    return monitor ? monitor : QGuiApplication::primaryScreen();
}
}  // namespace

void WindowPolicy::centreOnScreen()
{
    // The whole frame is centred, title bar and borders included. Qt 6.4.2's
    // xcb layer never asks for the frame before mapping (Debian 12), so it is
    // asked here. A window manager that does not tell it before the window is
    // mapped (kwin) is asked to keep the frame's centre where the window's
    // was asked for (show); one that does not even do that has the
    // window moved once the frame is known.
    // First on the monitor the user is at, the one that holds the pointer,
    // as a plain Qt dialog opens; the pointer is asked only where there are
    // several monitors. Once shown, on the monitor it is on.
    QScreen* target = window_.isVisible() ? monitorHolding(window_.geometry()) : QGuiApplication::primaryScreen();
    if (!window_.isVisible() && target->virtualSiblings().size() > 1)
        if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
            target = pointed;
    const std::optional<QMargins> known = frameExtents(window_);
    const QMargins frame = known.value_or(QMargins());
    QRect outer(QPoint(), window_.size().grownBy(frame));
    outer.moveCenter(target->availableGeometry().center());
    window_.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window_.size()));
    centresFrameOnMapping_ = !known && !window_.isVisible();
    if (!known && !frameWatch_) {
        frameWatch_ = watchFrame(window_, [this] {
            QMetaObject::invokeMethod(&window_, [this] {
                frameWatch_.reset();
                if (!frameCentredOnServer())
                    centreOnScreen();
            }, Qt::QueuedConnection);
        });
    }
}

bool WindowPolicy::frameCentredOnServer() const
{
    const std::optional<QRect> frame = frameOnServer(window_);
    if (!frame)
        return false;
    // Twice the centres, in whole pixels: within the pixel that halving a
    // frame's odd size costs.
    const QRect area = monitorHolding(*frame)->availableGeometry();
    const QPoint offset = QPoint(2 * frame->x() + frame->width(), 2 * frame->y() + frame->height()) -
                          QPoint(2 * area.x() + area.width(), 2 * area.y() + area.height());
    return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

void WindowPolicy::fitIntoWorkArea(const std::function<QScrollArea&()>& scrollContent)
{
    // A window taller or wider than the work area reaches past the screen
    // (openbox) or is cut to it (mutter): either way its lowest controls,
    // the confirm and cancel buttons among them, lie beyond the pointer. Such
    // a window opens as large as the work area allows and scrolls the rest
    // into view.
    if (design_.fixedBorder || design_.startsMaximised)
        return;
    const QSize design = design_.size;
    const QSize available = window_.screen()->availableGeometry().size();
    // Asking the window manager for the frame costs a wait before the first
    // map: asked only near the work area's size (the managers of the desktop
    // tier frame a window with under 60 px).
    constexpr int FrameBound = 100;
    if (design.width() + FrameBound <= available.width() && design.height() + FrameBound <= available.height())
        return;
    // A manager that leaves the request unanswered (fluxbox) frames a dialog
    // as it frames the dialog's owner.
    std::optional<QMargins> frame = frameExtents(window_);
    if (!frame && window_.parentWidget())
        frame = announcedFrameExtents(*window_.parentWidget()->window());
    const QSize room = available.shrunkBy(frame.value_or(QMargins()));
    if (design.boundedTo(room) == design)
        return;
    const QScrollArea& scroll = scrollContent();
    // Where the height is cut and the width allows, the window is widened by
    // the vertical bar, so that the bar brings no horizontal one.
    QSize fitted = design;
    if (design.height() > room.height())
        fitted.rwidth() += scroll.verticalScrollBar()->sizeHint().width();
    window_.resize(fitted.boundedTo(room));
}

void WindowPolicy::centreOverOwner()
{
    // The window system chooses where a dialog opens, but not every window
    // manager puts it over its owner: fluxbox and xfwm4 put a window that
    // names no place of its own at the top left of the free space, away from
    // its owner. So the frame is asked for centred over the owner's frame, as
    // Qt places a QDialog, its frame taken to be as wide as the owner's, and
    // kept within the owner's screen.
    const QWidget* owner = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QRect ownerFrame = owner->frameGeometry();
    const QMargins frame(owner->geometry().left() - ownerFrame.left(), owner->geometry().top() - ownerFrame.top(),
                         ownerFrame.right() - owner->geometry().right(),
                         ownerFrame.bottom() - owner->geometry().bottom());
    QRect outer(QPoint(), window_.size().grownBy(frame));
    outer.moveCenter(ownerFrame.center());
    const QRect area = owner->screen()->availableGeometry();
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() - outer.width() + 1)));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() - outer.height() + 1)));
    // A window's place is its frame's.
    window_.move(outer.topLeft());
}

void WindowPolicy::resized(QSize oldSize)
{
    noteMaximisedOnScreen();
    if (!keepsDesignSize())
        return;
    // Asked of the window manager once for the whole event.
    const QSize restored = restoredSize();
    if (window_.size() != window_.size().boundedTo(restored))
        takeBackSize();
    if (oldSize == window_.size())
        return;
    // A size the window manager gives while a button is held is a border
    // drag's, enlarging or shrinking, and wants undoing once the drag ends.
    // xfwm4 and marco ignore a size asked for during the drag and, at the
    // release, keep the size of its last step: 1192 x 766 became
    // 1312 x 886 under xfwm4 in an outward drag of 8 steps 0.1 s apart. A
    // smaller size given without a drag is the manager's, fitting the window
    // into a small screen.
    if (dragEnd_)
        return;
    if (pointerButtonHeld().value_or(false))
        awaitDragEnd(oldSize);
    else if (shrunkPastFitting(restored))
        // A manager that draws only an outline during the drag resizes at
        // the release (fluxbox: 1192 x 766 became 915 x 617 on a small
        // screen).
        QMetaObject::invokeMethod(&window_, [this] {
            if (!keepsDesignSize())
                return;
            const QSize fitted = restoredSize();
            if (shrunkPastFitting(fitted))
                askForSizeOnServer(window_, fitted);
        }, Qt::QueuedConnection);
}

bool WindowPolicy::shrunkPastFitting(QSize fitted) const
{
    // A manager fitting the window into the work area leaves it as large as
    // fitted, the room there; the room is only estimated (the frame may be
    // unknown yet), hence the slack.
    constexpr int FittingSlack = 40;
    return window_.size().width() < fitted.width() - FittingSlack ||
           window_.size().height() < fitted.height() - FittingSlack;
}

void WindowPolicy::awaitDragEnd(QSize before)
{
    // The size before the drag: on a small screen, some managers (openbox)
    // leave a restored window its design size past the work area.
    const QSize design = design_.size;
    const QSize wanted = before.isValid() ? before.boundedTo(design) : restoredSize();
    // The X server tells the buttons' state, but sends this program no
    // event of their release while the window manager holds the pointer.
    dragEnd_ = new QTimer(&window_);
    QObject::connect(dragEnd_, &QTimer::timeout, &window_, [this, wanted] {
        if (pointerButtonHeld().value_or(false))
            return;
        dragEnd_->deleteLater();
        dragEnd_ = nullptr;
        // Asked of the server: a size taken back during the drag is Qt's
        // idea already, though the manager kept the drag's.
        if (keepsDesignSize())
            askForSizeOnServer(window_, wanted);
    });
    dragEnd_->start(DragEndPollMs);
}

void WindowPolicy::takeBackSize()
{
    // Checked once the events of the same change are in: on xcb, Qt 6.4.2
    // delivers the resize of a window being maximised before its
    // WindowStateChange, and under mutter that of one being restored before
    // it leaves the maximised state.
    QMetaObject::invokeMethod(&window_, [this] {
        if (!keepsDesignSize())
            return;
        // Only what reaches past the design size is taken back: a smaller
        // size is the window manager's, fitting the window into the work
        // area of a small screen, and asking again would start a fight.
        const QSize taken = window_.size().boundedTo(restoredSize());
        if (taken != window_.size())
            window_.resize(taken);
    }, Qt::QueuedConnection);
}

void WindowPolicy::stateChanged()
{
    noteSizeByTiler();
    noteMaximisedOnScreen();
    if (maximiseAgainIfNotMaximised())
        return;
    applyFixedBorder();
    if (keepsDesignSize())
        askForDesignSize();
}

void WindowPolicy::askForDesignSize()
{
    // Once the events of the same change are in, and only where the X server
    // agrees that the window is no longer maximised: while mutter maps a
    // maximised window, Qt 6.4.2 may read a _NET_WM_STATE without the
    // maximised states for a moment, and a resize asked then makes mutter
    // restore the window.
    QMetaObject::invokeMethod(&window_, [this] {
        if (keepsDesignSize() && !maximisedOnServer(window_).value_or(false)) {
            window_.resize(restoredSize());
            applyFixedBorder();
        }
    }, Qt::QueuedConnection);
}

void WindowPolicy::noteMaximisedOnScreen()
{
    if (awaitingMaximise_ && (window_.windowState() & Qt::WindowMaximized) && window_.windowHandle() &&
        window_.windowHandle()->isExposed())
        awaitingMaximise_ = false;
}

bool WindowPolicy::maximiseAgainIfNotMaximised()
{
    // mutter 48 on X11 may leave a window restored that a program maps with
    // the maximised states (the main window after the login): it writes the
    // window's states without them as it takes the window on, and shows the
    // window at its own size. Asked once more while the window is on screen,
    // it maximises it, as its own key for it does.
    if (!awaitingMaximise_ || maximiseAskedAgain_ || !window_.windowHandle() || !window_.windowHandle()->isExposed() ||
        (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return false;
    maximiseAskedAgain_ = askToMaximise(window_);
    return maximiseAskedAgain_;
}

void WindowPolicy::noteSizeByTiler()
{
    // A Wayland compositor that answers a window's first request to be
    // maximised, before the window is first on screen, with another state
    // tiles it (sway): the tile's size is the compositor's, and a window that
    // took back its design size would fill only part of its tile. Qt 6.4.2
    // does not report xdg-shell's tiled states. X11 tiling managers leave
    // the maximised state as asked (i3) or set it themselves (sway's XWayland).
    if (QGuiApplication::platformName() == QLatin1String("wayland") &&
        design_.startsMaximised && !(window_.windowState() & Qt::WindowMaximized) &&
        window_.windowHandle() && !window_.windowHandle()->isExposed())
        sizedByTiler_ = true;
}

bool WindowPolicy::keepsDesignSize() const
{
    // A tile is the manager's: i3 4.24 takes the maximised states of a window
    // in a tile away where the tile is split, and Qt then takes the window
    // for restored. A window without a maximise box has a fixed size, and
    // tiling managers float it.
    // Nor while a window that opens maximised waits to be maximised: the
    // window manager may announce other states meanwhile (mutter 48), and a
    // design size asked then, with its hints, keeps the window restored.
    return !sizedByTiler_ && !awaitingMaximise_ && design_.fixedBorder &&
           !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
           !(design_.maximizeBox && tiledByWindowManager(window_));
}

QSize WindowPolicy::restoredSize() const
{
    // A window manager keeps a window within the work area: on a smaller
    // screen the window keeps as much of its design size as fits there.
    const QSize design = design_.size;
    return design.boundedTo(workAreaRoom());
}

QSize WindowPolicy::workAreaRoom() const
{
    const QMargins frame = announcedFrameExtents(window_).value_or(QMargins());
    return window_.screen()->availableGeometry().size().shrunkBy(frame);
}

void WindowPolicy::applyFixedBorder()
{
    if (!design_.fixedBorder)
        return;
    const QSize design = design_.size;
    if (!keepsDesignSize()) {
        // Maximised, the window system gives the size.
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_.setSizeIncrement(0, 0);
        window_.setBaseSize(0, 0);
    } else if (design_.maximizeBox) {
        // openbox takes equal minimum and maximum sizes for a window that can
        // neither be resized nor maximised, and drops its maximise action. So
        // only the minimum holds the border back here; a drag that enlarges
        // the window is undone (resized). A minimum that does not fit well
        // inside the work area costs the maximise too (mutter, xfwm4) or makes
        // it reach past the screen (kwin): then none is set.
        const QSize room = workAreaRoom();
        const bool fitsInside = design.width() < room.width() && design.height() < room.height();
        window_.setMinimumSize(fitsInside ? design : QSize(0, 0));
        // mutter lets the border stretch the frame for a whole drag and takes
        // no size from the program until the button is released. It keeps no
        // maximum size or increment for a maximised window, though, and
        // offers maximise as long as minimum and maximum differ: so there the
        // width is held by equal bounds, and the height by an increment that
        // allows no other height short of the largest an X window can have. Not
        // while mutter still holds the window maximised: Qt resizes a window
        // to its new maximum, and mutter would restore it (askForDesignSize).
        // Decided once the window exists, which show sees to: the
        // server holds no hints of a window before.
        if (fitsInside && window_.testAttribute(Qt::WA_WState_Created) && windowManagerIsMutter() &&
            !maximisedOnServer(window_).value_or(false)) {
            // The largest size of an X window; Qt 6.4.2 writes no larger one.
            constexpr int LargestHeight = 32767;
            window_.setMaximumSize(design.width(), LargestHeight);
            window_.setBaseSize(design);
            window_.setSizeIncrement(1, LargestHeight - design.height());
        } else {
            window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window_.setSizeIncrement(0, 0);
            window_.setBaseSize(0, 0);
        }
    } else {
        window_.setFixedSize(design);
    }
}

void WindowPolicy::place()
{
    if (design_.centredOnScreen)
        centreOnScreen();
    else
        centreOverOwner();
}

void WindowPolicy::show()
{
    if (design_.startsMaximised) {
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
        // The manager's answer is awaited on X11, where mutter 48 may give
        // another (maximiseAgainIfNotMaximised).
        awaitingMaximise_ = QGuiApplication::platformName() == QLatin1String("xcb");
        maximiseAskedAgain_ = false;
    }
    (void)window_.winId();
    applyFixedBorder();
    if (window_.windowTitle().isEmpty())
        showEmptyTitle(window_);
    if (!design_.onTaskBar)
        keepOffTaskBar(window_);
    if (centresFrameOnMapping_)
        showFrameCentredOnWindow(window_, [this] { window_.show(); });
    else
        window_.show();
    centresFrameOnMapping_ = false;
    // Activated as the first expose arrives, before the window is drawn.
    // Asked before then on X11, Qt activates it as the map is announced and
    // waits for the X server there (QXcbWindow's deferred activation ends in
    // a sync), which also reads the events of the map in ahead of the first
    // frame: a round trip each for the crossing and the manager's state
    // changes. Asked at the expose, Qt's wait reads them after the frame.
    atFirstExpose(window_, [this] {
        window_.activateWindow();
        noteMaximisedOnScreen();
        maximiseAgainIfNotMaximised();
    });
}

}  // namespace Kordex::desktop
