#include "desktop/WindowSystem.h"

#include "desktop/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace Kordex::desktop {

namespace {
// How long a window manager may take to answer a frame request before the
// window is shown without waiting any longer, should it not even answer the
// configure request that follows (a busy mutter takes up to 300 ms).
constexpr int FrameAnswerMs = 500;

// Qt's windows lie on the first screen's root.
xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Sends the window manager a request about a window, as the EWMH has them
// sent: a client message to the root window.
void askWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t request,
                      std::initializer_list<uint32_t> data = {})
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    assert(data.size() <= std::size(message.data.data32));
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

// An unmapped window of the layer's own, never shown, whose configure
// requests the window manager answers in turn with the others: once it has
// answered one, it has handled every request sent before. Its events are no
// window's of Qt's, so Qt neither reads nor asks anything about them (a
// configure request for the form itself cost two round trips as Qt and the
// true-place mend read the form's place again).
xcb_window_t managerFence(xcb_connection_t* c)
{
    static xcb_connection_t* createdFor = nullptr;
    static xcb_window_t fence = XCB_WINDOW_NONE;
    if (createdFor != c) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        fence = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, fence, screen->root, -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        createdFor = c;
    }
    return fence;
}

// The sides a property of four cardinals gives: left, right, top, bottom.
std::optional<QMargins> extentsIn(const xcb_get_property_reply_t* answer)
{
    if (!answer || answer->format != 32 ||
        xcb_get_property_value_length(const_cast<xcb_get_property_reply_t*>(answer)) != 16)
        return std::nullopt;
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(answer));
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

std::optional<QMargins> readExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
{
    const auto answer = reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    return extentsIn(answer.get());
}

// The child of the root that holds window: the window manager's frame of it,
// or the window itself where it has no frame.
std::optional<xcb_window_t> topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    for (;;) {
        const auto tree = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// The part of a frame nobody sees: from mutter 44 on, X11 frames are windows
// of a client of mutter's own (mutter-x11-frames), which holds the client's
// window, lays a shadow with resize borders around the visible frame and
// declares it in the frame window's _GTK_FRAME_EXTENTS; mutter counts it in
// _NET_FRAME_EXTENTS too (mutter 48: 14, 14, 12 and 17 px of 14, 14, 51 and
// 17). None elsewhere: under another manager nothing more is asked.
struct AnnouncedFrame {
    std::optional<QMargins> extents;
    QMargins invisible;
};

// The frame announced for window, asked in one round trip where the window
// lies where it lay at the last question: the parent then known is asked for
// its invisible borders together with the window for its extents and its
// parent, whose answer confirms the guess (five round trips otherwise, at
// every resize and change of state of a form).
AnnouncedFrame askFrame(xcb_connection_t* c, xcb_window_t window)
{
    if (!windowManagerIsMutter())
        return {readExtents(c, window, atom(c, Atom::NetFrameExtents)), {}};
    static std::map<xcb_window_t, xcb_window_t> lastParents;
    const xcb_atom_t invisible = atom(c, Atom::GtkFrameExtents);
    const auto last = lastParents.find(window);
    const xcb_window_t guessed = last == lastParents.end() ? xcb_window_t(XCB_WINDOW_NONE) : last->second;
    const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(c, window);
    const xcb_get_property_cookie_t extentsAsked =
        xcb_get_property(c, 0, window, atom(c, Atom::NetFrameExtents), XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_cookie_t guessAsked{};
    if (guessed != XCB_WINDOW_NONE)
        guessAsked = xcb_get_property(c, 0, guessed, invisible, XCB_ATOM_CARDINAL, 0, 4);
    const auto tree = reply(xcb_query_tree_reply(c, treeAsked, nullptr));
    const auto extents = reply(xcb_get_property_reply(c, extentsAsked, nullptr));
    // The frame guessed may be gone since.
    xcb_generic_error_t* gone = nullptr;
    const auto guessAnswer = reply(
        guessed != XCB_WINDOW_NONE ? xcb_get_property_reply(c, guessAsked, &gone) : nullptr);
    std::free(gone);
    AnnouncedFrame frame{extentsIn(extents.get()), {}};
    // Forms come and go: the guesses are for the few windows shown lately.
    constexpr std::size_t Remembered = 16;
    if (lastParents.size() >= Remembered)
        lastParents.clear();
    if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
        lastParents.erase(window);
        return frame;
    }
    lastParents[window] = tree->parent;
    const std::optional<QMargins> borders = guessed == tree->parent ? extentsIn(guessAnswer.get())
                                                                    : readExtents(c, tree->parent, invisible);
    frame.invisible = borders.value_or(QMargins());
    return frame;
}

QMargins invisibleBorders(xcb_connection_t* c, xcb_window_t window)
{
    return askFrame(c, window).invisible;
}

// The frame the user sees around window, from the extents the manager
// announced.
std::optional<QMargins> visibleExtents(xcb_connection_t* c, xcb_window_t window)
{
    const AnnouncedFrame frame = askFrame(c, window);
    if (!frame.extents)
        return std::nullopt;
    return *frame.extents - frame.invisible;
}

// Hands each event the X server sends the program to a handler, for as long
// as it lives.
class EventWatch : public QAbstractNativeEventFilter {
public:
    explicit EventWatch(std::function<void(const xcb_generic_event_t&)> seen) : seen_(std::move(seen))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~EventWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type == "xcb_generic_event_t")
            seen_(*static_cast<const xcb_generic_event_t*>(message));
        return false;
    }

private:
    std::function<void(const xcb_generic_event_t&)> seen_;
};

// Reports each change of one property of one window, as the X server
// announces it to the program.
class PropertyWatch : public FrameWatch {
public:
    PropertyWatch(xcb_window_t window, xcb_atom_t property, std::function<void()> changed)
        : events_([=, changed = std::move(changed)](const xcb_generic_event_t& event) {
              if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                  return;
              const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
              if (notify.window == window && notify.atom == property)
                  changed();
          })
    {
    }

private:
    EventWatch events_;
};
}  // namespace

void askAhead()
{
    if (xcb_connection_t* const c = connection())
        internAtomsAhead(c);
}

std::optional<QMargins> frameExtents(QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    if (window.isVisible())
        return visibleExtents(c, id);

    // The window manager answers by setting the property on the unmapped
    // window. Right behind the request goes a configure request for the
    // fence, which the window manager also answers, in turn: once that
    // answer is in, an answer about the frame is no longer coming. So the
    // request goes out without reading _NET_SUPPORTED first: a manager that
    // does not know it (kwin) or announces it and leaves it unanswered
    // (fluxbox) ends the wait with the configure answer all the same.
    const xcb_atom_t extents = atom(c, Atom::NetFrameExtents);
    QEventLoop answer;
    bool told = false;
    PropertyWatch watch(id, extents, [&answer, &told] {
        told = true;
        answer.quit();
    });
    const xcb_window_t fence = managerFence(c);
    unsigned int fenceRequest = 0;
    // An event carries the number of the program's last request the server
    // had taken when it arose: the answer to an earlier wait's is older.
    EventWatch configured([&answer, &fenceRequest, fence](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) == XCB_CONFIGURE_NOTIFY && fenceRequest &&
            reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == fence &&
            uint16_t(event.sequence - fenceRequest) < 0x8000)
            answer.quit();
    });
    askWindowManager(c, id, atom(c, Atom::NetRequestFrameExtents));
    // A pixel's move of the fence, a change the manager always answers.
    static uint32_t fenceX = 0;
    fenceX = 1 - fenceX;
    fenceRequest = xcb_configure_window(c, fence, XCB_CONFIG_WINDOW_X, &fenceX).sequence;
    xcb_flush(c);
    QTimer::singleShot(FrameAnswerMs, &answer, &QEventLoop::quit);
    answer.exec(QEventLoop::ExcludeUserInputEvents);
    if (!told)
        return std::nullopt;
    // No frame holds the unmapped window yet: there is no part of one that
    // nobody sees.
    const std::optional<QMargins> answered = readExtents(c, id, extents);
    // mutter 44 and later answer no frame for every window: theirs comes
    // from their frames client, once the window is mapped (mutter 48:
    // process_request_frame_extents writes zeros). A window that is to have
    // a title bar is told nothing by such an answer.
    if (!answered || (answered->isNull() && !(window.windowFlags() & Qt::FramelessWindowHint)))
        return std::nullopt;
    return answered;
}

std::optional<QMargins> announcedFrameExtents(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    return visibleExtents(c, xcb_window_t(window.winId()));
}

std::unique_ptr<FrameWatch> watchFrame(QWidget& window, std::function<void()> changed)
{
    xcb_connection_t* const c = connection();
    if (!c)
        return nullptr;
    return std::make_unique<PropertyWatch>(xcb_window_t(window.winId()), atom(c, Atom::NetFrameExtents),
                                           std::move(changed));
}

void showFrameCentredOnWindow(QWidget& window, const std::function<void()>& show)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created) || window.isVisible()) {
        show();
        return;
    }
    // Qt 6.4.2 rewrites WM_NORMAL_HINTS with a gravity of its own (static or
    // north-west) and maps the window in one go; the window manager reads the
    // hints only once it handles the map. With the server held, the gravity
    // changed here is what it reads.
    xcb_grab_server(c);
    show();
    const auto id = xcb_window_t(window.winId());
    const auto answer = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr));
    // flags, x, y, width, height, minimum, maximum, increments, aspects, base
    // size, then the gravity.
    constexpr int Fields = 18;
    constexpr int GravityField = 17;
    constexpr uint32_t GravityGiven = 1u << 9;
    if (answer && answer->format == 32 && xcb_get_property_value_length(answer.get()) == Fields * 4) {
        uint32_t hints[Fields];
        std::memcpy(hints, xcb_get_property_value(answer.get()), sizeof hints);
        hints[0] |= GravityGiven;
        hints[GravityField] = XCB_GRAVITY_CENTER;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            Fields, hints);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
}

std::optional<QRect> frameOnServer(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const std::optional<xcb_window_t> frame = topLevelOf(c, xcb_window_t(window.winId()));
    if (!frame)
        return std::nullopt;
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, *frame), nullptr));
    if (!geometry)
        return std::nullopt;
    const qreal ratio = window.devicePixelRatioF();
    const QRect whole(geometry->x, geometry->y, geometry->width, geometry->height);
    const QRectF seen = whole.marginsRemoved(invisibleBorders(c, xcb_window_t(window.winId())));
    return QRectF(seen.topLeft() / ratio, seen.size() / ratio).toRect();
}

void showEmptyTitle(QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, Atom::NetWmName), atom(c, Atom::Utf8String), 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
}

std::optional<QPoint> pointerOnWindow(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c) {
        const QPoint global = QCursor::pos();
        const QWidget* under = QApplication::widgetAt(global);
        if (!under || under->window() != &window)
            return std::nullopt;
        return window.mapFromGlobal(global);
    }
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isVisible())
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    // The child of the root at the pointer is the top-level there.
    const std::optional<xcb_window_t> topLevel = topLevelOf(c, id);
    if (!topLevel)
        return std::nullopt;
    const auto onScreen = reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    if (!onScreen || onScreen->child != *topLevel)
        return std::nullopt;
    const auto onWindow = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, id), nullptr));
    if (!onWindow || !onWindow->same_screen)
        return std::nullopt;
    const QPoint at = QPointF(QPointF(onWindow->win_x, onWindow->win_y) / window.devicePixelRatioF()).toPoint();
    if (!window.rect().contains(at))
        return std::nullopt;
    return at;
}

std::optional<bool> pointerButtonHeld()
{
    xcb_connection_t* const c = connection();
    if (!c)
        return std::nullopt;
    const auto pointer = reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    if (!pointer)
        return std::nullopt;
    constexpr uint16_t AnyButton = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                                   XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    return (pointer->mask & AnyButton) != 0;
}

void askForSizeOnServer(QWidget& window, QSize size)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created)) {
        window.resize(size);
        return;
    }
    const auto id = xcb_window_t(window.winId());
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const QSize wanted = (QSizeF(size) * window.devicePixelRatioF()).toSize();
    if (!geometry || QSize(geometry->width, geometry->height) == wanted)
        return;
    const uint32_t values[] = {uint32_t(wanted.width()), uint32_t(wanted.height())};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

namespace {
// The window's _NET_WM_STATE as the X server holds it now.
std::vector<xcb_atom_t> netWmStates(xcb_connection_t* c, xcb_window_t id)
{
    std::vector<xcb_atom_t> states;
    const auto answer = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, atom(c, Atom::NetWmState), XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (answer && answer->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(answer.get()));
        states.assign(atoms, atoms + xcb_get_property_value_length(answer.get()) / 4);
    }
    return states;
}
}  // namespace

std::optional<bool> maximisedOnServer(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const std::vector<xcb_atom_t> states = netWmStates(c, xcb_window_t(window.winId()));
    const auto has = [&](Atom name) { return std::find(states.begin(), states.end(), atom(c, name)) != states.end(); };
    return has(Atom::NetWmStateMaximizedVert) && has(Atom::NetWmStateMaximizedHorz);
}

bool askToMaximise(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return false;
    constexpr uint32_t Add = 1;
    // The source: an application.
    constexpr uint32_t FromApplication = 1;
    askWindowManager(c, xcb_window_t(window.winId()), atom(c, Atom::NetWmState),
                     {Add, atom(c, Atom::NetWmStateMaximizedVert), atom(c, Atom::NetWmStateMaximizedHorz),
                      FromApplication});
    xcb_flush(c);
    return true;
}

bool windowManagerIsMutter()
{
    xcb_connection_t* const c = connection();
    if (!c)
        return false;
    const QByteArray announced = windowManagerName(c);
    return announced.startsWith("Mutter") || announced == "GNOME Shell" || announced.contains("Muffin");
}

bool keyboardHeldByAnotherProgram()
{
    xcb_connection_t* const c = connection();
    if (!c)
        return false;
    const xcb_window_t root = rootWindow(c);
    // Both asked at once: one round trip.
    const xcb_get_input_focus_cookie_t focusAsked = xcb_get_input_focus(c);
    const xcb_get_property_cookie_t managerAsked =
        xcb_get_property(c, 0, root, atom(c, Atom::NetSupportingWmCheck), XCB_ATOM_WINDOW, 0, 1);
    const auto focus = reply(xcb_get_input_focus_reply(c, focusAsked, nullptr));
    const auto manager = reply(xcb_get_property_reply(c, managerAsked, nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root)
        return false;
    if (madeHere(c, focus->focus))
        return false;
    if (manager && manager->format == 32 && xcb_get_property_value_length(manager.get()) == 4 &&
        clientOf(c, *static_cast<const xcb_window_t*>(xcb_get_property_value(manager.get()))) ==
            clientOf(c, focus->focus))
        return false;
    return true;
}

namespace {
// Keeps from Qt the announcement of a property the layer has just written
// itself and Qt keeps no copy of: Qt 6.4.2 reads _NET_WM_STATE back from the
// X server at every change announced, a round trip for what it would find
// unchanged but for the states the layer added.
class OwnWrites : public QObject, public QAbstractNativeEventFilter {
public:
    static void expect(xcb_window_t window, xcb_atom_t property, unsigned int request)
    {
        static QPointer<OwnWrites> installed;
        if (!installed)
            installed = new OwnWrites(*QCoreApplication::instance());
        installed->pending_.push_back({window, property, uint16_t(request)});
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto& event = *static_cast<const xcb_generic_event_t*>(message);
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // The announcement carries the number of the request that made it.
        const auto own = std::find_if(pending_.begin(), pending_.end(), [&](const Write& write) {
            return write.window == notify.window && write.property == notify.atom && write.request == event.sequence;
        });
        if (own == pending_.end())
            return false;
        pending_.erase(own);
        return true;
    }

private:
    struct Write {
        xcb_window_t window;
        xcb_atom_t property;
        uint16_t request;
    };

    explicit OwnWrites(QCoreApplication& application) : QObject(&application)
    {
        application.installNativeEventFilter(this);
    }

    std::vector<Write> pending_;
};
}  // namespace

bool tiledByWindowManager(const QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created) || windowManagerName(c) != "i3")
        return false;
    // i3 marks the windows it floats; every other window it manages (one
    // with a WM_STATE) lies in a tile. Until then it has not decided: a
    // window with equal minimum and maximum sizes, as a dialog has, floats.
    const auto id = xcb_window_t(window.winId());
    const auto has = [&](Atom name) {
        const xcb_atom_t property = atom(c, name);
        const auto answer = reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
        return answer && answer->type != XCB_ATOM_NONE;
    };
    return has(Atom::WmState) && !has(Atom::I3FloatingWindow);
}

void keepOffTaskBar(QWidget& window)
{
    xcb_connection_t* const c = connection();
    if (!c || !window.testAttribute(Qt::WA_WState_Created) || window.isVisible())
        return;
    // Qt 6.4.2 writes the states it manages into the property before it maps
    // a window, keeping those it finds there, so these two stay.
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t property = atom(c, Atom::NetWmState);
    // Before its first show a window has no states on the server: nothing
    // to read then.
    const bool shownBefore = window.testAttribute(Qt::WA_WState_ExplicitShowHide);
    std::vector<xcb_atom_t> states = shownBefore ? netWmStates(c, id) : std::vector<xcb_atom_t>();
    for (const Atom name : {Atom::NetWmStateSkipTaskbar, Atom::NetWmStateSkipPager})
        if (const xcb_atom_t state = atom(c, name); std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    const xcb_void_cookie_t written = xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                                                         uint32_t(states.size()), states.data());
    OwnWrites::expect(id, property, written.sequence);
    xcb_flush(c);
}

namespace {
// Qt 6.4.2's xcb layer takes the place in a window manager's synthetic
// ConfigureNotify at its word, as the ICCCM allows. icewm names there, as it
// maps a dialog, the place the dialog asked for, while its frame holds the
// dialog a title bar's height (19 px) higher: Qt then placed popups and
// message boxes by the wrong place, and its own map of the screen was that
// far off. So until a window is mapped, the real place is read from the X
// server before Qt reads the event. Once it is on screen, the manager's word
// stands, as Qt takes it: a manager may tell of a move before its frame has
// got there, and a place read then would be the old one. Only a window Qt
// shows is asked about: one it has hidden is placed anew before it is shown
// again, and of one it has closed, whose place the manager tells as it lets
// it go (mutter, marco), Qt reads nothing: a round trip each for a place
// nobody sees. The layer's fence is no window of Qt's.
class TruePlaces : public QObject, public QAbstractNativeEventFilter {
public:
    // Goes with the application, whose every window's events pass it.
    explicit TruePlaces(QCoreApplication& application) : QObject(&application)
    {
        application.installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto& event = *static_cast<xcb_generic_event_t*>(message);
        switch (event.response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            mapped_.insert(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
            break;
        case XCB_UNMAP_NOTIFY:
            mapped_.erase(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
            break;
        case XCB_DESTROY_NOTIFY:
            mapped_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            break;
        case XCB_CONFIGURE_NOTIFY:
            if (event.response_type & 0x80)
                placeTruly(reinterpret_cast<xcb_configure_notify_event_t&>(event));
            break;
        }
        return false;
    }

private:
    void placeTruly(xcb_configure_notify_event_t& notify) const
    {
        xcb_connection_t* const c = connection();
        if (!c || mapped_.count(notify.window) || !shownByQt(notify.window))
            return;
        // One question only, as the event passes: the root of the first
        // screen, where Qt's windows lie; a window elsewhere is left alone.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto place = reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, notify.window, root, 0, 0), nullptr));
        if (place && place->same_screen) {
            notify.x = place->dst_x;
            notify.y = place->dst_y;
        }
    }

    static bool shownByQt(xcb_window_t window)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [window](const QWindow* qtWindow) {
            return qtWindow->handle() && xcb_window_t(qtWindow->winId()) == window && qtWindow->isVisible();
        });
    }

    std::set<xcb_window_t> mapped_;
};
}  // namespace

namespace {
class FirstExposeWatch : public QObject {
public:
    FirstExposeWatch(QWindow& window, std::function<void()> action) : QObject(&window), action_(std::move(action))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Hide || (event->type() == QEvent::Expose && window->isExposed())) {
            watched->removeEventFilter(this);
            deleteLater();
            if (event->type() == QEvent::Expose)
                action_();
        }
        return false;
    }

private:
    std::function<void()> action_;
};
}  // namespace

void atFirstExpose(QWidget& window, std::function<void()> action)
{
    QWindow* const handle = window.windowHandle();
    if (!connection() || !handle || handle->isExposed()) {
        action();
        return;
    }
    // Owned by the window's handle, which goes with the window.
    new FirstExposeWatch(*handle, std::move(action));
}

void keepWindowPlacesTrue()
{
    static QPointer<TruePlaces> installed;
    if (!installed && connection())
        installed = new TruePlaces(*QCoreApplication::instance());
}

}  // namespace Kordex::desktop
