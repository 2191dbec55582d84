#include "ui/Form.h"

#include "desktop/WindowSystem.h"
#include "ui/Accessibility.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace Kordex::ui {

FormBase::FormBase() : QWidget(nullptr, Qt::Window)
{
    setFont(formFont());
    Accessibility::serveInterfaces();
    desktop::keepWindowPlacesTrue();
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
    windowPolicy_.setDesign({.size = QSize(settings.clientSize.width, settings.clientSize.height),
                             .fixedBorder = settings.formBorderStyle != FormBorderStyle::Sizable,
                             .maximizeBox = settings.maximizeBox,
                             .startsMaximised = settings.windowState == FormWindowState::Maximized,
                             .centredOnScreen = settings.startPosition == StartPosition::CenterScreen,
                             .onTaskBar = settings.showInTaskbar});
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
    windowPolicy_.applyFixedBorder();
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


void FormBase::prepareFirstShow()
{
    windowPolicy_.fitIntoWorkArea([this]() -> QScrollArea& {
        if (!scroll_)
            enableAutoScroll();
        return *scroll_;
    });
    windowPolicy_.place();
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
    windowPolicy_.show();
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
    if (ownerWindow && ownerWindow->isVisible() && !desktop::keyboardHeldByAnotherProgram())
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
    windowPolicy_.resized(event->oldSize());
}

void FormBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        windowPolicy_.stateChanged();
    // On xcb, Qt 6.4.2 writes the application's name for an empty title.
    if (event->type() == QEvent::WindowTitleChange && windowTitle().isEmpty())
        desktop::showEmptyTitle(*this);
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

namespace {

// Forms are plain widgets to Qt, which gives a top-level QWidget the Client
// role (Qt 6.4.2), and AT-SPI presents that as a filler; a
// screen reader announces a modal form as a dialog, any other as a window.
class FormWindow : public QAccessibleWidget {
public:
    explicit FormWindow(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        return widget()->windowModality() == Qt::NonModal ? QAccessible::Window : QAccessible::Dialog;
    }
};

}  // namespace

QAccessibleInterface* accessibleForm(FormBase* form)
{
    return new FormWindow(form);
}

}  // namespace Kordex::ui
