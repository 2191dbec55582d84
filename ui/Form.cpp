#include "ui/Form.h"

#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace Kordex::ui {

namespace {
// How often the end of a border drag is looked for while one lasts.
constexpr int DragEndPollMs = 50;
}  // namespace

FormBase::FormBase() : QWidget(nullptr, Qt::Window)
{
    setFont(formFont());
    Accessibility::serveInterfaces();
    askAhead();
    keepWindowPlacesTrue();
}

FormBase::~FormBase() = default;

QWidget* FormBase::clientArea() const
{
    return client_ ? client_ : const_cast<FormBase*>(this);
}

void FormBase::place(QWidget* control, const Props& props)
{
    // The control added first lies in front: each later one goes behind.
    control->lower();
    placements_.push_back({control, control->parentWidget(), props.location, props.anchor, props.tab, props.caption,
                           props.captionPart});
}

void FormBase::applySettings(const FormSettings& settings)
{
    settings_ = settings;
    setObjectName(QString::fromLatin1(settings.name));
    setWindowTitle(settings.text);

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (settings.maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    // A window kept out of the task bar stays a normal window (showWindow):
    // mutter and xfwm4 offer no maximise to a tool window, and tiling
    // managers float it.
    setWindowFlags(flags);

    if (settings.autoScroll)
        enableAutoScroll();
    resize(settings.clientSize.width, settings.clientSize.height);
    applyFixedBorder();
    nameByCaptions();
}

void FormBase::nameByCaptions()
{
    // Every row exists now: a caption may have been added after its control.
    for (const Placement& placement : placements_) {
        if (!placement.caption)
            continue;
        const QLatin1String captionName(placement.caption);
        if (auto* combo = qobject_cast<ComboBox*>(placement.control); combo && combo->objectName() == captionName) {
            combo->setAccessibleName(combo->text());
            continue;
        }
        const auto caption = std::find_if(placements_.begin(), placements_.end(), [captionName](const Placement& row) {
            return row.control->objectName() == captionName && qobject_cast<Label*>(row.control);
        });
        // A misnamed caption would leave its control nameless to a screen
        // reader without any sign; every build stops on it, so that the first
        // test that builds the form fails.
        if (caption == placements_.end())
            qFatal("%s: the caption names no label of this form: %s names %s", qPrintable(objectName()),
                   qPrintable(placement.control->objectName()), placement.caption);
        Accessibility::nameAfter(*placement.control, *static_cast<Label*>(caption->control),
                                 QString::fromLatin1(placement.captionPart));
    }
}

bool FormBase::focusNextPrevChild(bool next)
{
    // Qt's own chain also runs through labels, panels and the parts of
    // compound controls; Tab here follows the TabIndex order alone.
    std::vector<QWidget*> chain;
    appendFocusChain(clientArea(), chain);
    if (chain.empty())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    const auto holder = std::find_if(chain.begin(), chain.end(), [focus](QWidget* control) {
        return control == focus || control->isAncestorOf(focus);
    });
    const std::ptrdiff_t count = std::ptrdiff_t(chain.size());
    const std::ptrdiff_t from = holder == chain.end() ? (next ? count - 1 : 0) : holder - chain.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        QWidget* candidate = chain[std::size_t(((from + (next ? step : -step)) % count + count) % count)];
        if (takesFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool FormBase::takesFocus(const QWidget* control) const
{
    return control->isEnabled() && control->isVisibleTo(this) && (control->focusPolicy() & Qt::TabFocus);
}

void FormBase::appendFocusChain(QWidget* parent, std::vector<QWidget*>& chain) const
{
    std::vector<const Placement*> children;
    for (const Placement& placement : placements_)
        if (placement.parent == parent)
            children.push_back(&placement);
    std::stable_sort(children.begin(), children.end(),
                     [](const Placement* a, const Placement* b) { return a->tab < b->tab; });
    for (const Placement* child : children) {
        if (qobject_cast<Panel*>(child->control))
            appendFocusChain(child->control, chain);
        else if (child->control->focusPolicy() != Qt::NoFocus)
            chain.push_back(child->control);
    }
}

bool FormBase::loadOnce()
{
    closed_ = false;
    if (!loaded_) {
        loaded_ = true;
        raiseLoad();
    }
    return !closed_;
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

void FormBase::centreOnScreen()
{
    // The whole frame is centred, title bar and borders included. Qt 6.4.2's
    // xcb layer never asks for the frame before mapping (Debian 12), so it is
    // asked here. A window manager that does not tell it before the window is
    // mapped (kwin) is asked to keep the frame's centre where the window's
    // was asked for (showWindow); one that does not even do that has the
    // window moved once the frame is known.
    // First on the monitor the user is at, the one that holds the pointer,
    // as a plain Qt dialog opens; the pointer is asked only where there are
    // several monitors. Once shown, on the monitor it is on.
    QScreen* target = isVisible() ? monitorHolding(geometry()) : QGuiApplication::primaryScreen();
    if (!isVisible() && target->virtualSiblings().size() > 1)
        if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos()))
            target = pointed;
    const std::optional<QMargins> known = frameExtents(*this);
    const QMargins frame = known.value_or(QMargins());
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(target->availableGeometry().center());
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
    centresFrameOnMapping_ = !known && !isVisible();
    if (!known && !frameWatch_) {
        frameWatch_ = watchFrame(*this, [this] {
            QMetaObject::invokeMethod(this, [this] {
                frameWatch_.reset();
                if (!frameCentredOnServer())
                    centreOnScreen();
            }, Qt::QueuedConnection);
        });
    }
}

bool FormBase::frameCentredOnServer() const
{
    const std::optional<QRect> frame = frameOnServer(*this);
    if (!frame)
        return false;
    // Twice the centres, in whole pixels: within the pixel that halving a
    // frame's odd size costs.
    const QRect area = monitorHolding(*frame)->availableGeometry();
    const QPoint offset = QPoint(2 * frame->x() + frame->width(), 2 * frame->y() + frame->height()) -
                          QPoint(2 * area.x() + area.width(), 2 * area.y() + area.height());
    return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

void FormBase::fitIntoWorkArea()
{
    // A window taller or wider than the work area reaches past the screen
    // (openbox) or is cut to it (mutter): either way its lowest controls,
    // the confirm and cancel buttons among them, lie beyond the pointer. Such
    // a form opens as large as the work area allows and scrolls the rest
    // into view.
    if (settings_.formBorderStyle != FormBorderStyle::Sizable || settings_.windowState == FormWindowState::Maximized)
        return;
    const QSize design(settings_.clientSize.width, settings_.clientSize.height);
    const QSize available = screen()->availableGeometry().size();
    // Asking the window manager for the frame costs a wait before the first
    // map: asked only near the work area's size (the managers of the desktop
    // tier frame a window with under 60 px).
    constexpr int FrameBound = 100;
    if (design.width() + FrameBound <= available.width() && design.height() + FrameBound <= available.height())
        return;
    // A manager that leaves the request unanswered (fluxbox) frames a dialog
    // as it frames the dialog's owner.
    std::optional<QMargins> frame = frameExtents(*this);
    if (!frame && parentWidget())
        frame = announcedFrameExtents(*parentWidget()->window());
    const QSize room = available.shrunkBy(frame.value_or(QMargins()));
    if (design.boundedTo(room) == design)
        return;
    if (!scroll_)
        enableAutoScroll();
    // Where the height is cut and the width allows, the window is widened by
    // the vertical bar, so that the bar brings no horizontal one.
    QSize fitted = design;
    if (design.height() > room.height())
        fitted.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
    resize(fitted.boundedTo(room));
}

void FormBase::centreOverOwner()
{
    // The window system chooses where a dialog opens, but not every window
    // manager puts it over its owner: fluxbox and xfwm4 put a window that
    // names no place of its own at the top left of the free space, away from
    // its owner. So the frame is asked for centred over the owner's frame, as
    // Qt places a QDialog, its frame taken to be as wide as the owner's, and
    // kept within the owner's screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QRect ownerFrame = owner->frameGeometry();
    const QMargins frame(owner->geometry().left() - ownerFrame.left(), owner->geometry().top() - ownerFrame.top(),
                         ownerFrame.right() - owner->geometry().right(),
                         ownerFrame.bottom() - owner->geometry().bottom());
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(ownerFrame.center());
    const QRect area = owner->screen()->availableGeometry();
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() - outer.width() + 1)));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() - outer.height() + 1)));
    // A window's place is its frame's.
    move(outer.topLeft());
}

void FormBase::prepareFirstShow()
{
    fitIntoWorkArea();
    if (settings_.startPosition == StartPosition::CenterScreen)
        centreOnScreen();
    else
        centreOverOwner();
    Accessibility::refreshDescriptions(*this);
    std::vector<QWidget*> chain;
    appendFocusChain(clientArea(), chain);
    const auto first = std::find_if(chain.begin(), chain.end(), [this](QWidget* control) { return takesFocus(control); });
    if (first != chain.end())
        (*first)->setFocus(Qt::OtherFocusReason);
}

void FormBase::showWindow()
{
    prepareFirstShow();
    if (settings_.windowState == FormWindowState::Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    (void)winId();
    applyFixedBorder();
    if (windowTitle().isEmpty())
        showEmptyTitle(*this);
    if (!settings_.showInTaskbar)
        keepOffTaskBar(*this);
    if (centresFrameOnMapping_)
        showFrameCentredOnWindow(*this, [this] { show(); });
    else
        show();
    centresFrameOnMapping_ = false;
    activateWhenExposed(*this);
}

DialogResult FormBase::ShowDialog(QWidget* owner)
{
    if (!owner)
        owner = QApplication::activeWindow();
    dialogResult_ = DialogResult::None;
    const Qt::WindowFlags ownFlags = windowFlags();
    if (owner) {
        // On xcb, Qt 6.4.2 (Debian 12) tells the window manager of the owner
        // (WM_TRANSIENT_FOR) only for dialog-typed windows.
        Qt::WindowFlags flags = ownFlags;
        if ((flags & Qt::WindowType_Mask) == Qt::Window)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
        setParent(owner->window(), flags);
    }
    setWindowModality(Qt::ApplicationModal);
    if (loadOnce()) {
        QEventLoop loop;
        modalLoop_ = &loop;
        showWindow();
        if (!closed_)
            loop.exec(QEventLoop::DialogExec);
        modalLoop_ = nullptr;
    }
    // The caller owns the form again, whatever became of the owner, and the
    // owner is the active window again, as a window manager would make it:
    // unless the user went to another program meanwhile (a dialog whose work
    // takes a moment), whose keyboard it is then.
    QPointer<QWidget> ownerWindow = owner ? owner->window() : nullptr;
    setParent(nullptr, ownFlags);
    if (ownerWindow && ownerWindow->isVisible() && !keyboardHeldByAnotherProgram())
        ownerWindow->activateWindow();
    return dialogResult_ == DialogResult::None ? DialogResult::Cancel : dialogResult_;
}

void FormBase::Show()
{
    if (loadOnce())
        showWindow();
}

void FormBase::Close()
{
    close();
}

void FormBase::CloseWith(DialogResult result)
{
    setDialogResult(result);
    Close();
}

void FormBase::closeEvent(QCloseEvent* event)
{
    event->accept();
    closed_ = true;
    if (modalLoop_)
        modalLoop_->exit();
    emit Closed();
}

void FormBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyAnchors();
    if (!keepsDesignSize())
        return;
    // Asked of the window manager once for the whole event.
    const QSize restored = restoredSize();
    if (size() != size().boundedTo(restored))
        takeBackSize();
    if (event->oldSize() == size())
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
        awaitDragEnd(event->oldSize());
    else if (shrunkPastFitting(restored))
        // A manager that draws only an outline during the drag resizes at
        // the release (fluxbox: 1192 x 766 became 915 x 617 on a small
        // screen).
        QMetaObject::invokeMethod(this, [this] {
            if (!keepsDesignSize())
                return;
            const QSize fitted = restoredSize();
            if (shrunkPastFitting(fitted))
                askForSizeOnServer(*this, fitted);
        }, Qt::QueuedConnection);
}

bool FormBase::shrunkPastFitting(QSize fitted) const
{
    // A manager fitting the window into the work area leaves it as large as
    // fitted, the room there; the room is only estimated (the frame may be
    // unknown yet), hence the slack.
    constexpr int FittingSlack = 40;
    return size().width() < fitted.width() - FittingSlack || size().height() < fitted.height() - FittingSlack;
}

void FormBase::awaitDragEnd(QSize before)
{
    // The size before the drag: on a small screen, some managers (openbox)
    // leave a restored window its design size past the work area.
    const QSize design(settings_.clientSize.width, settings_.clientSize.height);
    const QSize wanted = before.isValid() ? before.boundedTo(design) : restoredSize();
    // The X server tells the buttons' state, but sends this program no
    // event of their release while the window manager holds the pointer.
    dragEnd_ = new QTimer(this);
    connect(dragEnd_, &QTimer::timeout, this, [this, wanted] {
        if (pointerButtonHeld().value_or(false))
            return;
        dragEnd_->deleteLater();
        dragEnd_ = nullptr;
        // Asked of the server: a size taken back during the drag is Qt's
        // idea already, though the manager kept the drag's.
        if (keepsDesignSize())
            askForSizeOnServer(*this, wanted);
    });
    dragEnd_->start(DragEndPollMs);
}

void FormBase::takeBackSize()
{
    // Checked once the events of the same change are in: on xcb, Qt 6.4.2
    // delivers the resize of a window being maximised before its
    // WindowStateChange, and under mutter that of one being restored before
    // it leaves the maximised state.
    QMetaObject::invokeMethod(this, [this] {
        if (!keepsDesignSize())
            return;
        // Only what reaches past the design size is taken back: a smaller
        // size is the window manager's, fitting the window into the work
        // area of a small screen, and asking again would start a fight.
        const QSize taken = size().boundedTo(restoredSize());
        if (taken != size())
            resize(taken);
    }, Qt::QueuedConnection);
}

void FormBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        noteSizeByTiler();
        applyFixedBorder();
        if (keepsDesignSize())
            askForDesignSize();
    }
    // On xcb, Qt 6.4.2 writes the application's name for an empty title.
    if (event->type() == QEvent::WindowTitleChange && windowTitle().isEmpty())
        showEmptyTitle(*this);
}

void FormBase::askForDesignSize()
{
    // Once the events of the same change are in, and only where the X server
    // agrees that the window is no longer maximised: while mutter maps a
    // maximised window, Qt 6.4.2 may read a _NET_WM_STATE without the
    // maximised states for a moment, and a resize asked then makes mutter
    // restore the window.
    QMetaObject::invokeMethod(this, [this] {
        if (keepsDesignSize() && !maximisedOnServer(*this).value_or(false)) {
            resize(restoredSize());
            applyFixedBorder();
        }
    }, Qt::QueuedConnection);
}

void FormBase::noteSizeByTiler()
{
    // A Wayland compositor that answers a window's first request to be
    // maximised, before the window is first on screen, with another state
    // tiles it (sway): the tile's size is the compositor's, and a window that
    // took back its design size would fill only part of its tile. Qt 6.4.2
    // does not report xdg-shell's tiled states. X11 tiling managers leave
    // the maximised state as asked (i3) or set it themselves (sway's XWayland).
    if (QGuiApplication::platformName() == QLatin1String("wayland") &&
        settings_.windowState == FormWindowState::Maximized && !(windowState() & Qt::WindowMaximized) &&
        windowHandle() && !windowHandle()->isExposed())
        sizedByTiler_ = true;
}

bool FormBase::keepsDesignSize() const
{
    // A tile is the manager's: i3 4.24 takes the maximised states of a window
    // in a tile away where the tile is split, and Qt then takes the window
    // for restored. A form without a maximise box has a fixed size, and
    // tiling managers float it.
    return !sizedByTiler_ && settings_.formBorderStyle != FormBorderStyle::Sizable &&
           !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
           !(settings_.maximizeBox && tiledByWindowManager(*this));
}

QSize FormBase::restoredSize() const
{
    // A window manager keeps a window within the work area: on a smaller
    // screen the window keeps as much of its design size as fits there.
    const QSize design(settings_.clientSize.width, settings_.clientSize.height);
    return design.boundedTo(workAreaRoom());
}

QSize FormBase::workAreaRoom() const
{
    const QMargins frame = announcedFrameExtents(*this).value_or(QMargins());
    return screen()->availableGeometry().size().shrunkBy(frame);
}

void FormBase::applyFixedBorder()
{
    if (settings_.formBorderStyle == FormBorderStyle::Sizable)
        return;
    const QSize design(settings_.clientSize.width, settings_.clientSize.height);
    if (!keepsDesignSize()) {
        // Maximised, the window system gives the size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizeIncrement(0, 0);
        setBaseSize(0, 0);
    } else if (settings_.maximizeBox) {
        // openbox takes equal minimum and maximum sizes for a window that can
        // neither be resized nor maximised, and drops its maximise action. So
        // only the minimum holds the border back here; a drag that enlarges
        // the window is undone (resizeEvent). A minimum that does not fit well
        // inside the work area costs the maximise too (mutter, xfwm4) or makes
        // it reach past the screen (kwin): then none is set.
        const QSize room = workAreaRoom();
        const bool fitsInside = design.width() < room.width() && design.height() < room.height();
        setMinimumSize(fitsInside ? design : QSize(0, 0));
        // mutter lets the border stretch the frame for a whole drag and takes
        // no size from the program until the button is released. It keeps no
        // maximum size or increment for a maximised window, though, and
        // offers maximise as long as minimum and maximum differ: so there the
        // width is held by equal bounds, and the height by an increment that
        // allows no other height short of the largest an X window can have. Not
        // while mutter still holds the window maximised: Qt resizes a window
        // to its new maximum, and mutter would restore it (askForDesignSize).
        // Decided once the window exists, which showWindow sees to: the
        // server holds no hints of a window before.
        if (fitsInside && testAttribute(Qt::WA_WState_Created) && windowManagerIsMutter() &&
            !maximisedOnServer(*this).value_or(false)) {
            // The largest size of an X window; Qt 6.4.2 writes no larger one.
            constexpr int LargestHeight = 32767;
            setMaximumSize(design.width(), LargestHeight);
            setBaseSize(design);
            setSizeIncrement(1, LargestHeight - design.height());
        } else {
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setSizeIncrement(0, 0);
            setBaseSize(0, 0);
        }
    } else {
        setFixedSize(design);
    }
}

void FormBase::enableAutoScroll()
{
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("clientArea"));
    // The rows were added to the form itself; they move into the scrolled
    // area in their add order, keeping the first in front.
    for (Placement& placement : placements_) {
        if (placement.parent != this)
            continue;
        placement.control->setParent(client_);
        placement.control->lower();
        placement.control->show();
        placement.parent = client_;
    }
    scroll_->setWidget(client_);
}

QPoint FormBase::anchoredShift(const Placement& placement, QSize change)
{
    const bool none = placement.anchor == Anchor::None;
    const bool centredVertically = none || placement.anchor == Anchor::Left;
    return {none ? change.width() / 2 : 0, centredVertically ? change.height() / 2 : 0};
}

void FormBase::applyAnchors()
{
    const QSize design(settings_.clientSize.width, settings_.clientSize.height);
    if (design.isEmpty())
        return;
    if (!scroll_) {
        for (const Placement& placement : placements_)
            if (placement.parent == this)
                placement.control->move(QPoint(placement.location.x, placement.location.y) +
                                        anchoredShift(placement, size() - design));
        return;
    }
    scroll_->setGeometry(rect());
    // Scroll bars take room only for what reaches past the right or bottom
    // edge: each bar is added once the arrangement, laid out in the room the
    // bars so far leave, still reaches past that edge.
    const QSize full = scroll_->maximumViewportSize();
    const int barWidth = scroll_->verticalScrollBar()->sizeHint().width();
    const int barHeight = scroll_->horizontalScrollBar()->sizeHint().height();
    bool vertical = false;
    bool horizontal = false;
    ScrolledArrangement arranged;
    for (;;) {
        const QSize viewport(full.width() - (vertical ? barWidth : 0), full.height() - (horizontal ? barHeight : 0));
        arranged = arrangeScrolled(viewport);
        const bool needsVertical = vertical || arranged.extent.height() > viewport.height();
        const bool needsHorizontal = horizontal || arranged.extent.width() > viewport.width();
        if (needsVertical == vertical && needsHorizontal == horizontal) {
            client_->resize(arranged.extent.expandedTo(viewport));
            break;
        }
        vertical = needsVertical;
        horizontal = needsHorizontal;
    }
    for (std::size_t row = 0; row < arranged.places.size(); ++row)
        arranged.rows[row]->control->move(arranged.places[row]);
}

FormBase::ScrolledArrangement FormBase::arrangeScrolled(QSize viewport) const
{
    // The anchors move the arrangement as in any form, but never so far that
    // a control leaves the top or the left edge, where no scroll bar reaches.
    const QSize change = viewport - QSize(settings_.clientSize.width, settings_.clientSize.height);
    ScrolledArrangement arranged;
    QPoint topLeft(0, 0);
    for (const Placement& placement : placements_) {
        if (placement.parent != client_)
            continue;
        const QPoint place = QPoint(placement.location.x, placement.location.y) + anchoredShift(placement, change);
        topLeft = QPoint(std::min(topLeft.x(), place.x()), std::min(topLeft.y(), place.y()));
        arranged.rows.push_back(&placement);
        arranged.places.push_back(place);
    }
    for (std::size_t row = 0; row < arranged.places.size(); ++row) {
        arranged.places[row] -= topLeft;
        const QSize size = arranged.rows[row]->control->size();
        arranged.extent = arranged.extent.expandedTo(
            QSize(arranged.places[row].x() + size.width(), arranged.places[row].y() + size.height()));
    }
    return arranged;
}

void showModeless(std::unique_ptr<FormBase> form)
{
    FormBase* const shown = form.release();
    QObject::connect(shown, &FormBase::Closed, shown, &QObject::deleteLater);
    shown->Show();
}

}  // namespace Kordex::ui
