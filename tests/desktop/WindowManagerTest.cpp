#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <thread>

namespace Kordex {
namespace {

using namespace ui;
namespace x11 = test::x11;
using test::waitFor;

// The window manager the desktop tier runs under (desktop-session --wm).
QString windowManager()
{
    return qEnvironmentVariable("KORDEX_WINDOW_MANAGER", QStringLiteral("openbox"));
}

// i3 draws its frames but announces none of them (_NET_FRAME_EXTENTS), for
// any program's windows.
bool tellsNoFrame()
{
    return windowManager() == "i3";
}

// i3 tiles a normal window over its workspace and ignores requests to
// maximise or restore it: the size is the manager's.
bool tiles()
{
    return windowManager() == "i3";
}

// Whether the X server sends the keys to this window now.
bool holdsInputFocus(const QWidget& window)
{
    xcb_connection_t* const c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t* const focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool held = focus && focus->focus == xcb_window_t(window.winId());
    std::free(focus);
    return held;
}

// The login dialog under a real window manager: it is framed, it is the
// active window, and keys typed on the X server reach its password box.
TEST(WindowManagerTest, FramedDialogTakesRealKeys)
{
    PasswordForm form;
    QString typed;
    QString frame;
    test::onNextDialog<PasswordForm>([&](PasswordForm& dialog) {
        // Qt may take the dialog for active before the X server holds the
        // focus there (fluxbox): keys typed then went to the root window.
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog && holdsInputFocus(dialog); }));
        frame = x11::windowProperty(dialog, "_NET_FRAME_EXTENTS");
        auto* box = test::child<ui::TextBox>(dialog, "PasswordBox");
        x11::typeText(QStringLiteral("kapı"));
        waitFor([&] { return box->text().size() == 4; });
        typed = box->text();
        dialog.Close();
    });
    form.ShowDialog();
    EXPECT_EQ(typed, QStringLiteral("kapı"));
    if (tellsNoFrame())
        std::printf("frame not checked under %s: it announces no window's frame\n", qPrintable(windowManager()));
    else
        EXPECT_FALSE(frame.isEmpty()) << "the window manager gave the dialog no frame";
}

// Twice the centre of a rectangle, exact in whole pixels.
QPoint doubleCentre(const QRect& r)
{
    return {2 * r.x() + r.width(), 2 * r.y() + r.height()};
}

// The places the X server shows a window's frame at from the moment the
// window is mapped, each new one once: more than one is a move on screen.
// Qt's own idea lags behind (it learns where the window manager placed a
// window only after the window is shown), so the server is asked whenever Qt
// learns of a move.
class PlacesOnScreen : public QObject {
public:
    explicit PlacesOnScreen(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    QList<QPoint> places;

    void takeLast() { note(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() && window_.windowHandle()->isExposed())
            mapped_ = true;
        if (mapped_ && (event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
            (watched == &window_ || watched == window_.windowHandle()))
            note();
        return false;
    }

private:
    void note()
    {
        if (!mapped_)
            return;
        const QPoint place = x11::frameRect(window_).topLeft();
        if (places.isEmpty() || places.last() != place)
            places << place;
    }

    QWidget& window_;
    bool mapped_ = false;
};

// Runs on every screen size the desktop tier is started with.
TEST(CenterScreen, TheWholeFrameLiesInTheMiddleOfTheScreenFromTheStart)
{
    PasswordForm form;
    PlacesOnScreen log(form);
    QRect frame;
    QRect client;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto offset = [&] { return doubleCentre(frame) - doubleCentre(screen); };
    test::onNextDialog<PasswordForm>([&](PasswordForm& dialog) {
        ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }));
        // A manager that neither tells the frame before mapping nor keeps
        // the centre asked for has the window moved once the frame is known;
        // where the frame is never told, it is only awaited.
        waitFor([&] {
            frame = x11::frameRect(dialog);
            client = x11::clientRect(dialog);
            if (tellsNoFrame())
                return frame != client;
            return std::abs(offset().x()) <= 2 && std::abs(offset().y()) <= 2;
        });
        log.takeLast();
        dialog.Close();
    });
    form.ShowDialog();
    std::printf("screen %dx%d under %s: frame %dx%d at %d,%d (client %dx%d at %d,%d); centre off by %.1f, %.1f px; "
                "%d places on screen\n",
                screen.width(), screen.height(), qPrintable(windowManager()), frame.width(), frame.height(),
                frame.x(), frame.y(), client.width(), client.height(), client.x(), client.y(), offset().x() / 2.0,
                offset().y() / 2.0, int(log.places.size()));
    EXPECT_GT(frame.height(), client.height()) << "no title bar";
    if (tellsNoFrame()) {
        // It puts the frame's corner where the window was asked to lie: no
        // program that is told no frame can centre the frame.
        std::printf("centring not checked under %s: it announces no frame\n", qPrintable(windowManager()));
        return;
    }
    EXPECT_LE(std::abs(offset().x()), 2);
    EXPECT_LE(std::abs(offset().y()), 2);
    // Mapped where it stays, under every manager: the frame was known before
    // the window was shown, or the manager kept the frame's centre where the
    // window's was asked for.
    EXPECT_EQ(log.places.size(), 1) << "moved on screen after mapping";
}

// A window that counts the sizes it is given.
class SizeLog : public QObject {
public:
    explicit SizeLog(QWidget& window) { window.installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent*>(event)->size();
        return false;
    }
};

// The frame of a maximised window: the work area. icewm lays the borders of
// a maximised window past the work area, a plain Qt window's as well: there
// the frame must be the one a plain Qt window gets.
QRect maximisedFrame(const QScreen& screen)
{
    const QRect workArea = screen.availableGeometry();
    if (windowManager() != "icewm")
        return workArea;
    static const QRect plain = [&] {
        QWidget window;
        window.showMaximized();
        QRect frame;
        waitFor([&] {
            frame = x11::frameRect(window);
            return x11::windowProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_HORZ") &&
                   frame.contains(workArea);
        });
        std::printf("a plain Qt window maximised under %s: frame %dx%d at %d,%d in the work area %dx%d at %d,%d\n",
                    qPrintable(windowManager()), frame.width(), frame.height(), frame.x(), frame.y(),
                    workArea.width(), workArea.height(), workArea.x(), workArea.y());
        return frame;
    }();
    return plain;
}

class MainWindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.Show();
        ASSERT_TRUE(waitFor([this] { return main.isActiveWindow() && maximisedOnScreen(); }))
            << "active " << main.isActiveWindow() << ", maximised " << main.isMaximized() << ", state "
            << qPrintable(x11::windowProperty(main, "_NET_WM_STATE")) << ", frame "
            << qPrintable(rectText(x11::frameRect(main))) << " in the work area "
            << qPrintable(rectText(main.screen()->availableGeometry()));
    }
    static QString rectText(const QRect& r)
    {
        return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }

    bool offersMaximise()
    {
        const QString actions = x11::windowProperty(main, "_NET_WM_ALLOWED_ACTIONS");
        return actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ") && actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT");
    }
    bool maximisedOnScreen()
    {
        const QString state = x11::windowProperty(main, "_NET_WM_STATE");
        return main.isMaximized() && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ") &&
               state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
               x11::frameRect(main) == maximisedFrame(*main.screen());
    }
    // Restored, the window has its design size where that fits the work
    // area; on a smaller screen the window manager fits it in, and nothing
    // of it reaches past the design size.
    bool restoredToDesignSize()
    {
        const QSize client = x11::clientRect(main).size();
        const QSize border = x11::frameRect(main).size() - client;
        const QSize room = main.screen()->availableGeometry().size() - border;
        const bool fits = Design.width() < room.width() && Design.height() < room.height();
        return !main.isMaximized() && main.size() == client && (fits ? client == Design : client.boundedTo(Design) == client) &&
               !x11::windowProperty(main, "_NET_WM_STATE").contains("MAXIMIZED");
    }
    void restore()
    {
        x11::requestState(main, "remove", "maximized_vert,maximized_horz");
        ASSERT_TRUE(waitFor([this] { return restoredToDesignSize(); })) << "not restored";
    }

    const QSize Design{1192, 766};
    Main main;
};

TEST_F(MainWindowFrameTest, MaximisesAgainAfterEveryRestore)
{
    if (tiles())
        GTEST_SKIP() << windowManager().toStdString() << " tiles the window and restores no window";
    EXPECT_TRUE(offersMaximise());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        restore();
        EXPECT_TRUE(offersMaximise()) << "restored, the window manager no longer offers maximise";
        x11::requestState(main, "add", "maximized_vert,maximized_horz");
        ASSERT_TRUE(waitFor([this] { return maximisedOnScreen(); })) << "maximise was ignored";
        EXPECT_TRUE(offersMaximise());
    }
}

// Passed once the window manager has handled everything the X server sent
// it before: it answers a configure request of an unmapped window of the
// test's own, in turn.
class ManagerFence {
public:
    ManagerFence() : c_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c_);
    }
    ~ManagerFence() { xcb_disconnect(c_); }

    bool pass()
    {
        // A request that changes nothing goes unanswered: each one moves the
        // window by a pixel.
        x_ = 1 - x_;
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_X, &x_);
        xcb_flush(c_);
        bool answered = false;
        return waitFor([&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                answered = answered || (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
                std::free(event);
            }
            return answered;
        });
    }

    // Whether another client holds the pointer now, as the window manager
    // does for the drag of a frame.
    bool pointerHeldElsewhere()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            c_, xcb_grab_pointer(c_, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                 XCB_CURRENT_TIME), nullptr);
        const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        std::free(reply);
        xcb_flush(c_);
        return held;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_;
    uint32_t x_ = 0;
};

QString sizesText(const QList<QSize>& sizes)
{
    QStringList texts;
    for (QSize size : sizes)
        texts << QString("%1x%2").arg(size.width()).arg(size.height());
    return texts.join(' ');
}

// The sizes the X server showed a window's frame at during a drag of its
// corner (the frame can stretch while the window keeps its size), and
// whether another client (the window manager) held the pointer meanwhile.
struct CornerDrag {
    QList<QSize> frameSizes;
    bool pointerHeldElsewhere = false;
    QElapsedTimer sinceRelease;
    // False where the corner lies off the screen, out of a user's reach.
    bool pressed = false;
};

// Whether a corner drag of a window's frame has room to go outward on the
// screen, down and right; otherwise it goes inward.
QPoint dragStep(const QWidget& window)
{
    constexpr int Step = 15;
    const QRect frame = x11::frameRect(window);
    const QRect area = window.screen()->availableGeometry();
    return area.contains(frame.bottomRight() + QPoint(8 * Step, 8 * Step)) ? QPoint(Step, Step) : QPoint(-Step, -Step);
}

// Drags the bottom right corner of a window's frame by 8 steps as a hand
// does, about 0.1 s apart, each once the window manager had handled it (and,
// where asked, once the window had taken a new size).
CornerDrag dragCorner(const QWidget& window, QPoint step, bool waitForEachSize = false)
{
    ManagerFence fence;
    const QRect client = x11::clientRect(window);
    const QRect frame = x11::frameRect(window);
    // Where a user takes the corner: 2 px inside the frame as drawn (the
    // client and the extents the manager announces; marco's frame window
    // reaches 10 px further, invisibly). mutter takes a press for a resize
    // only within 2 px of the client's edge, and kwin's frame has no side or
    // bottom border and takes a press just beyond the client: there the
    // press goes just outside the client area, into the frame's visible
    // border as far as 2 px.
    const QStringList extents = x11::windowProperty(window, "_NET_FRAME_EXTENTS").split(", ");
    const QPoint border(extents.value(1).toInt(), extents.value(3).toInt());  // right, bottom
    QPoint corner = client.bottomRight() + border - QPoint(2, 2);
    if (windowManager() == "mutter" || windowManager() == "kwin_x11") {
        const auto intoBorder = [](int width) { return std::clamp((width + 1) / 2, 1, 2); };
        corner = client.bottomRight() + QPoint(intoBorder(border.x()), intoBorder(border.y()));
    }
    // The pointer comes by way of the next pixel, as a hand's does: mutter
    // takes a press for a resize only where it has seen the pointer over the
    // border.
    CornerDrag drag;
    if (!window.screen()->geometry().contains(corner))
        return drag;
    x11::movePointer(corner - QPoint(1, 1));
    x11::movePointer(corner);
    EXPECT_TRUE(fence.pass());
    x11::pressButton();
    drag.pressed = true;
    QList<QSize>& sizes = drag.frameSizes;
    for (int i = 1; i <= 8; ++i) {
        // A hand's pace: the program's own events go on meanwhile.
        QElapsedTimer pace;
        pace.start();
        x11::movePointer(corner + step * i);
        EXPECT_TRUE(fence.pass());
        if (waitForEachSize)
            waitFor([&] { return x11::frameRect(window).size() != (sizes.isEmpty() ? frame.size() : sizes.last()); }, 300);
        sizes << x11::frameRect(window).size();
        waitFor([&] { return pace.elapsed() >= 100; });
    }
    drag.pointerHeldElsewhere = fence.pointerHeldElsewhere();
    x11::releaseButton();
    drag.sinceRelease.start();
    EXPECT_TRUE(fence.pass());
    return drag;
}

// The pointer presses a window receives.
class PressLog : public QObject {
public:
    explicit PressLog(QWidget& window) { qApp->installEventFilter(this); window_ = &window; }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_)
            ++presses;
        return false;
    }

private:
    QWidget* window_;
};

TEST_F(MainWindowFrameTest, RestoredItsBorderDoesNotResizeIt)
{
    if (tiles())
        GTEST_SKIP() << windowManager().toStdString() << " tiles the window and restores no window";
    restore();
    // Wholly on the screen, where no manager moves it to keep it there, and
    // near the top left, so that a drag outward has room where the screen
    // allows one; on a small screen it fills the work area where it is.
    const QRect screen = main.screen()->geometry();
    const QRect placed = x11::frameRect(main);
    const QRect near(screen.topLeft() + QPoint(20, 20), placed.size());
    if (x11::clientRect(main).size() == Design && placed.topLeft() != near.topLeft() &&
        main.screen()->availableGeometry().contains(near.adjusted(0, 0, 120, 120))) {
        main.move(near.topLeft());
        ASSERT_TRUE(waitFor([&] {
            const QRect moved = x11::frameRect(main);
            return moved != placed && screen.contains(moved) && restoredToDesignSize();
        })) << "frame " << qPrintable(rectText(x11::frameRect(main))) << ", before the move "
            << qPrintable(rectText(placed));
    }
    const QRect frame = x11::frameRect(main);

    // A plain Qt window of the same size, its corner clear of the main
    // window (mutter keeps the main window on top): the same drag reaches
    // its border, and the window manager stretches it.
    const QRect area = main.screen()->availableGeometry();
    const QRect client =
        x11::clientRect(main).translated(std::clamp(area.right() - frame.right() - 4, 0, 460), 0);
    // A manager may keep it on the screen: only its size must be the same.
    // kwin 6.3 and xfwm4 4.20 give a window nearly as large as the screen
    // the screen's size instead, and keep it once given: there a plain
    // window made well inside the work area shows what the drag does.
    const auto shownPlain = [&](QRect asked) {
        auto window = std::make_unique<QWidget>();
        window->resize(asked.size());
        window->show();
        EXPECT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
        window->setGeometry(asked);
        return window;
    };
    std::unique_ptr<QWidget> plainWindow = shownPlain(client);
    if (!waitFor([&] { return x11::clientRect(*plainWindow).size() == client.size(); })) {
        const QRect given = x11::clientRect(*plainWindow);
        const QRect inside(area.topLeft() + QPoint(40, 40), area.size() * 3 / 4);
        plainWindow.reset();
        plainWindow = shownPlain(inside);
        if (!waitFor([&] { return x11::clientRect(*plainWindow).size() == inside.size(); }))
            GTEST_SKIP() << windowManager().toStdString() << " gives a plain window of " << qPrintable(rectText(client))
                         << " the size of " << qPrintable(rectText(given)) << ", and one of "
                         << qPrintable(rectText(inside)) << " the size of "
                         << qPrintable(rectText(x11::clientRect(*plainWindow)));
    }
    QWidget& plain = *plainWindow;
    const QSize plainFrame = x11::frameRect(plain).size();
    // A drag that misses the border is tried again.
    QList<QSize> plainSizes;
    const auto plainStretched = [&] {
        return std::any_of(plainSizes.begin(), plainSizes.end(), [&](QSize size) { return size != plainFrame; });
    };
    for (int attempt = 0; attempt < 3 && !plainStretched(); ++attempt) {
        const CornerDrag plainDrag = dragCorner(plain, dragStep(plain), true);
        if (!plainDrag.pressed)
            GTEST_SKIP() << "the corner of a window's frame as large as the screen lies off it under "
                         << windowManager().toStdString();
        plainSizes = plainDrag.frameSizes;
    }
    // mutter 48 (Debian 13) takes no press near a frame's corner for a
    // resize in this session: the drag is tried there, but shows nothing.
    if (!plainStretched() && windowManager() == "mutter")
        GTEST_SKIP() << "no drag reaches the border of a plain window under this mutter: "
                     << qPrintable(sizesText(plainSizes));
    ASSERT_TRUE(plainStretched())
        << "the drag did not reach the border of a plain window: " << qPrintable(sizesText(plainSizes));
    plain.close();

    main.activateWindow();
    ASSERT_TRUE(waitFor([&] { return main.isActiveWindow(); }));
    // kwin 6.3 (Debian 13) does to the restored main window what it does to
    // a plain one near the screen's size: on a small screen it gives it the
    // screen's size once it is active again, and a drag from there ends there.
    if (const QRect now = x11::frameRect(main);
        now.size() == screen.size() && now.width() > frame.width() && now.height() > frame.height())
        GTEST_SKIP() << windowManager().toStdString() << " gives the restored main window of "
                     << qPrintable(rectText(frame)) << " the screen's size, " << qPrintable(rectText(now));
    SizeLog log(main);
    PressLog presses(main);
    const QPoint step = dragStep(main);
    const CornerDrag drag = dragCorner(main, step);
    if (!drag.pressed)
        GTEST_SKIP() << "the corner of the main window's frame lies off the screen under "
                     << windowManager().toStdString();
    const QList<QSize>& sizes = drag.frameSizes;
    // The press reached the frame, not the window, and the window manager
    // took the drag (a resize: the frame does not move).
    EXPECT_EQ(presses.presses, 0) << "the press went to the window";
    EXPECT_TRUE(drag.pointerHeldElsewhere) << "the window manager did not take the drag";
    const auto stretched = [&](QSize size) { return size != size.boundedTo(frame.size()); };
    // mutter is held to the design size by the window's hints. openbox and
    // kwin keep a maximum size for a maximised window, and xfwm4 refuses
    // maximise with one: there the frame follows the drag, and the window
    // takes its size back once the button is released.
    if (windowManager() == "mutter") {
        EXPECT_FALSE(std::any_of(sizes.begin(), sizes.end(), stretched))
            << "stretched during the drag: " << qPrintable(sizesText(sizes));
    }
    // Back to its size, and it stays there: read as a user would look, soon
    // after the release and twice more later.
    // Where a manager left the restored window larger than the work area
    // (openbox and xfwm4 on a small screen), it may fit it in afterwards.
    const QSize fitted = frame.size().boundedTo(main.screen()->availableGeometry().size());
    const auto backToItsSize = [&] {
        const QSize now = x11::frameRect(main).size();
        return restoredToDesignSize() && (now == frame.size() || now == fitted) &&
               (log.sizes.isEmpty() || log.sizes.last() == x11::clientRect(main).size());
    };
    for (const int readAt : {300, 1500, 3000}) {
        SCOPED_TRACE(readAt);
        waitFor([&] { return drag.sinceRelease.elapsed() >= readAt; }, readAt + 1000);
        EXPECT_TRUE(waitFor(backToItsSize, 200))
            << "frame " << qPrintable(rectText(x11::frameRect(main))) << " instead of "
            << qPrintable(rectText(frame)) << " " << drag.sinceRelease.elapsed() << " ms after the release";
    }
    EXPECT_TRUE(offersMaximise());
    if (x11::frameRect(main).size() == frame.size()) {
        EXPECT_EQ(x11::frameRect(main).topLeft(), frame.topLeft());
    }
    // Nothing stays behind to bound the maximised window.
    x11::requestState(main, "add", "maximized_vert,maximized_horz");
    EXPECT_TRUE(waitFor([this] { return maximisedOnScreen(); }))
        << "not maximised after the drag: state " << qPrintable(x11::windowProperty(main, "_NET_WM_STATE"))
        << ", frame " << qPrintable(rectText(x11::frameRect(main)));
    std::printf("sizes during the drag %s under %s: plain Qt %s; the main window %s\n",
                step.x() > 0 ? "outward" : "inward", qPrintable(windowManager()), qPrintable(sizesText(plainSizes)),
                qPrintable(sizesText(sizes)));
}

// A tiling manager shares the screen out between the windows on it: the
// main window takes each tile it is given, smaller than its design size or
// larger, and never asks for its design size back.
TEST_F(MainWindowFrameTest, TakesEveryTileItIsGiven)
{
    if (!tiles())
        GTEST_SKIP() << "only a tiling manager shares the screen out";
    const QRect whole = x11::clientRect(main);
    SizeLog log(main);
    const auto tiledAs = [&](auto fits) {
        const QRect tile = x11::clientRect(main);
        return fits(tile) && main.size() == tile.size() && !log.sizes.isEmpty() && log.sizes.last() == tile.size();
    };
    {
        QWidget beside;
        beside.setWindowTitle("Beside");
        beside.show();
        ASSERT_TRUE(waitFor([&] { return tiledAs([&](const QRect& tile) { return tile.width() < whole.width() / 2; }); }))
            << "not given half the screen: " << qPrintable(rectText(x11::clientRect(main)));
    }
    ASSERT_TRUE(waitFor([&] { return tiledAs([&](const QRect& tile) { return tile == whole; }); }))
        << "not given the whole screen back: " << qPrintable(rectText(x11::clientRect(main)));
    EXPECT_FALSE(log.sizes.contains(Design)) << "asked for its design size";
    EXPECT_TRUE(maximisedOnScreen());
}

// As the program opens it: after the login, whose window the manager has
// just taken on and let go.
class MainWindowAfterTheLoginTest : public MainWindowFrameTest {
protected:
    void SetUp() override
    {
        PasswordForm login;
        test::onNextDialog<PasswordForm>([](PasswordForm& dialog) {
            ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }));
            dialog.Close();
        });
        login.ShowDialog();
        MainWindowFrameTest::SetUp();
    }
};

// mutter 48 shows a window mapped maximised after the login at its own size,
// restored, unless asked again; the window still takes back its design size
// when the user restores it.
TEST_F(MainWindowAfterTheLoginTest, OpensMaximisedAndRestoresToItsDesignSize)
{
    if (tiles())
        GTEST_SKIP() << windowManager().toStdString() << " tiles the window and restores no window";
    restore();
}

TEST_F(MainWindowFrameTest, HasNoTaskBarEntryAndItsCaption)
{
    EXPECT_EQ(x11::windowProperty(main, "_NET_WM_NAME"), "\"Trevanix - Kordex\"");
    // Task bars and pagers leave it out by its states alone: it stays a
    // normal window, which every manager lets maximise and tiles.
    const QString state = x11::windowProperty(main, "_NET_WM_STATE");
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();
    EXPECT_EQ(x11::windowProperty(main, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL");
}

// A plain form with one button, its caption given.
class CaptionForm : public Form<CaptionForm> {
public:
    explicit CaptionForm(const QString& caption, Extent size = {300, 200})
    {
        OwnerButton = add<Button>({.name = "OwnerButton", .text = "Press", .location = {8, 8}, .size = {90, 40}},
                                  {.Click = &CaptionForm::OwnerButton_Click});
        configure({.name = "CaptionForm", .text = caption, .clientSize = size});
    }
    Button* OwnerButton;
    int clicks = 0;

private:
    void OwnerButton_Click() { ++clicks; }
};

// What the window manager shows in the title bar (openbox announces it in
// _NET_WM_VISIBLE_NAME). For an owned window without a title, nothing; for
// one without owner openbox writes a name of its own.
QString shownTitle(const QWidget& window)
{
    return x11::windowProperty(window, "_NET_WM_VISIBLE_NAME");
}

TEST(FormTitle, AnEmptyCaptionIsAnEmptyTitle)
{
    CaptionForm owner("Owner");
    owner.Show();
    ASSERT_TRUE(waitFor([&] { return owner.isActiveWindow(); }));
    EXPECT_EQ(x11::windowProperty(owner, "_NET_WM_NAME"), "\"Owner\"");
    owner.setWindowTitle("");
    EXPECT_TRUE(waitFor([&] { return x11::windowProperty(owner, "_NET_WM_NAME").isEmpty(); }));
    std::printf("an untitled window's title bar under openbox: %s\n", shownTitle(owner).toUtf8().constData());

    CaptionForm untitled("");
    QString title = "unread";
    QString shown = "unread";
    test::onNextDialog<CaptionForm>([&](CaptionForm& dialog) {
        ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }));
        title = x11::windowProperty(dialog, "_NET_WM_NAME");
        shown = shownTitle(dialog);
        dialog.Close();
    });
    untitled.ShowDialog(&owner);
    EXPECT_EQ(title, "");
    EXPECT_EQ(shown, "");
    owner.Close();
}

// Whether Qt knows where the window manager placed a window (kwin places
// a window, and moves it, after mapping): pointer moves go by Qt's idea.
bool placedAsQtBelieves(const QWidget& window)
{
    return x11::clientRect(window).topLeft() == window.mapToGlobal(QPoint(0, 0));
}

TEST(Modality, AModalDialogIsOwnedAndItsOwnerTakesNoRealClick)
{
    CaptionForm owner("Owner", {700, 500});
    owner.Show();
    ASSERT_TRUE(waitFor([&] { return owner.isActiveWindow() && placedAsQtBelieves(owner); }));
    CaptionForm dialog("Dialog");
    test::onNextDialog<CaptionForm>([&](CaptionForm& shown) {
        // Closed however the checks go, so that a failure ends the test.
        const auto close = qScopeGuard([&] { x11::requestClose(shown); });
        ASSERT_TRUE(waitFor([&] { return shown.isActiveWindow() && placedAsQtBelieves(shown); }));
        std::printf("%s\n", x11::windowProperty(shown, "_NET_WM_ALLOWED_ACTIONS").toUtf8().constData());
        EXPECT_EQ(x11::windowProperty(shown, "WM_TRANSIENT_FOR"),
                  "window id # 0x" + QString::number(owner.winId(), 16));
        EXPECT_TRUE(x11::windowProperty(shown, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
        x11::movePointer(*owner.OwnerButton);
        x11::clickButton();
        // The click went to the X server; the dialog stays active and open.
        x11::movePointer(*shown.OwnerButton);
        x11::clickButton();
        ASSERT_TRUE(waitFor([&] { return shown.clicks == 1; }));
        EXPECT_EQ(owner.clicks, 0);
    });
    EXPECT_EQ(dialog.ShowDialog(&owner), DialogResult::Cancel);  // the close box
    EXPECT_EQ(dialog.clicks, 1);
    owner.Close();
}

// A dialog opens over its owner, as a plain Qt dialog does, wherever the
// owner lies: fluxbox puts a window that names no place of its own at the
// top left of the screen, and a dialog there opened away from its owner.
TEST(WindowManagerTest, AnOwnedDialogOpensOverItsOwner)
{
    if (tiles())
        GTEST_SKIP() << windowManager().toStdString() << " floats dialogs where it chooses";
    CaptionForm owner("Owner", {700, 500});
    owner.Show();
    ASSERT_TRUE(waitFor([&] { return owner.isActiveWindow() && placedAsQtBelieves(owner); }));
    // Away from the top left, wholly on the screen.
    const QRect area = owner.screen()->availableGeometry();
    const QPoint place = area.topLeft() + QPoint(area.width() - 760, area.height() - 560);
    owner.move(place);
    ASSERT_TRUE(waitFor([&] { return x11::frameRect(owner).topLeft() != QPoint() && placedAsQtBelieves(owner) &&
                                     owner.pos() == place; }));
    const QPoint ownerCentre = doubleCentre(x11::frameRect(owner));

    QDialog plain(&owner);
    plain.resize(300, 200);
    plain.show();
    ASSERT_TRUE(waitFor([&] { return plain.isActiveWindow() && placedAsQtBelieves(plain); }));
    const QPoint plainOffset = doubleCentre(x11::frameRect(plain)) - ownerCentre;
    plain.close();

    CaptionForm dialog("Dialog");
    QPoint offset;
    test::onNextDialog<CaptionForm>([&](CaptionForm& shown) {
        const auto close = qScopeGuard([&] { shown.Close(); });
        ASSERT_TRUE(waitFor([&] { return shown.isActiveWindow() && placedAsQtBelieves(shown); }));
        offset = doubleCentre(x11::frameRect(shown)) - ownerCentre;
    });
    dialog.ShowDialog(&owner);
    std::printf("a dialog's centre off its owner's under %s: %.1f, %.1f px (a plain Qt dialog's %.1f, %.1f px)\n",
                qPrintable(windowManager()), offset.x() / 2.0, offset.y() / 2.0, plainOffset.x() / 2.0,
                plainOffset.y() / 2.0);
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), 2);
    owner.Close();
}

// Another program on the same desktop: a window of its own connection, which
// takes the keyboard as a user switching to it gives it (by a task bar's
// request to activate it).
class OtherProgram {
public:
    OtherProgram() : c_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(c_);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 40, 40, 240, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const char title[] = "Another program";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(std::strlen(title)), title);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~OtherProgram() { xcb_disconnect(c_); }

    xcb_window_t window() const { return window_; }

    xcb_window_t focus()
    {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focus;
    }

    void askToBeActivated()
    {
        xcb_intern_atom_reply_t* active =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = active ? active->atom : XCB_NONE;
        message.data.data32[0] = 2;  // a pager or task bar: the user's choice
        message.data.data32[1] = XCB_CURRENT_TIME;
        std::free(active);
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    // Polls, off the program's thread, until condition holds or the time is up.
    template <class Condition>
    bool await(Condition condition, std::chrono::milliseconds within)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t window_;
};

// The window the X server sends the keys to now.
xcb_window_t inputFocus()
{
    xcb_connection_t* const c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_input_focus_reply_t* const focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t held = focus ? focus->focus : XCB_NONE;
    std::free(focus);
    return held;
}

// The user confirms the password change, whose work takes a moment, and goes
// to another program at once: once the change is done, the keyboard stays
// there. The change is held up by the store's lock, which the other program's
// side holds until the switch has happened, so the switch falls inside it.
TEST(KeyboardHandBack, NotTakenBackFromAnotherProgramTheUserWentTo)
{
    test::TemporaryConfigHome home;
    Main main;
    main.Show();
    ASSERT_TRUE(waitFor([&] { return main.isActiveWindow() && main.isMaximized(); }));
    OtherProgram other;

    // The store's lock, as another Kordex window holds it during its change.
    const QString folder = QFileInfo(home.store().filePath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray lockPath = QFile::encodeName(folder + "/.administrator-password.lock");
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    std::atomic<xcb_window_t> dialogWindow{XCB_NONE};
    std::atomic<bool> confirming{false};
    std::atomic<bool> switched{false};
    std::thread user([&] {
        // Once Yes is pressed and the dialog has the keyboard back, the user
        // goes to the other program; then the lock goes, and the change ends.
        const bool back = other.await([&] { return confirming && other.focus() == dialogWindow; },
                                      std::chrono::milliseconds(1500));
        // The store gives up after 2 s: a task bar's request first, then,
        // where the manager refuses it (xfwm4), a click into the window.
        const auto focused = [&] { return other.focus() == other.window(); };
        if (back) {
            other.askToBeActivated();
            switched = other.await(focused, std::chrono::milliseconds(400));
            if (!switched) {
                (void)!std::system("xdotool mousemove --sync 160 100 click 1");
                switched = other.await(focused, std::chrono::milliseconds(600));
            }
        }
        ::unlink(lockPath.constData());
        ::close(lock);
    });

    bool closed = false;
    test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& dialog) {
        dialogWindow = xcb_window_t(dialog.winId());
        ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow() && inputFocus() == dialogWindow; }));
        const auto typeInto = [](ui::TextBox* box, const QString& text) {
            x11::movePointer(*box);
            x11::clickButton();
            ASSERT_TRUE(waitFor([&] { return box->editor()->hasFocus(); }));
            x11::typeText(text);
            ASSERT_TRUE(waitFor([&] { return box->text() == text; }));
        };
        typeInto(test::child<ui::TextBox>(dialog, "CurrentPasswordBox"), "admin");
        typeInto(test::child<ui::TextBox>(dialog, "NewPasswordBox"), "kapı-2027");
        typeInto(test::child<ui::TextBox>(dialog, "NewPasswordConfirmationBox"), "kapı-2027");
        // Yes by a real key once the question has the keyboard.
        auto* answer = new QTimer(&dialog);
        QObject::connect(answer, &QTimer::timeout, answer, [&, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || inputFocus() != xcb_window_t(box->winId()))
                return;
            answer->stop();
            confirming = true;
            x11::pressKeys({"Return"});
        });
        answer->start(20);
        QObject::connect(&dialog, &ui::FormBase::Closed, &dialog, [&] { closed = true; });
        x11::movePointer(*test::child<ui::Button>(dialog, "ConfirmationButton"));
        x11::clickButton();
    });
    x11::movePointer(*test::child<ui::Button>(main, "ChangePasswordButton"));
    x11::clickButton();
    const bool done = waitFor([&] { return closed; }, 15000);
    user.join();
    ASSERT_TRUE(done) << "the change did not end";
    if (!switched && windowManager() != "openbox")
        GTEST_SKIP() << windowManager().toStdString() << " gave the other program no keyboard during the change";
    ASSERT_TRUE(switched) << "the other program did not get the keyboard during the change";
    EXPECT_EQ(home.store().check("kapı-2027"), AdministratorPassword::Verdict::Matches);

    // Whatever the program asked of the window manager has been handled once
    // a request of the test's own, sent after it, has been answered.
    QCoreApplication::processEvents();
    xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    ASSERT_TRUE(ManagerFence().pass());
    EXPECT_EQ(other.focus(), other.window()) << "the keyboard was taken back from the other program";
    EXPECT_FALSE(main.isActiveWindow());
    main.Close();
}

// With several monitors (desktop-session --monitor), the login opens centred
// on the one that holds the pointer, with the pointer on each in turn, as a
// plain Qt dialog opens on it; the main window then maximises over one
// monitor, and a dialog opens over it on the same monitor.
TEST(SeveralMonitors, TheLoginOpensOnTheMonitorThatHoldsThePointer)
{
    const QList<QScreen*> monitors = QGuiApplication::screens();
    if (monitors.size() < 2)
        GTEST_SKIP() << "one monitor only";
    for (QScreen* monitor : monitors) {
        SCOPED_TRACE(monitor->name().toStdString());
        const QRect area = monitor->availableGeometry();
        x11::movePointer(area.topLeft() + QPoint(40, 40));
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::screenAt(QCursor::pos()) == monitor; }));

        QDialog plain;
        plain.resize(456, 173);
        plain.show();
        ASSERT_TRUE(waitFor([&] { return plain.isActiveWindow() && placedAsQtBelieves(plain); }));
        const bool plainThere = area.contains(x11::frameRect(plain));
        plain.close();

        PasswordForm form;
        QPoint offset{-1000, -1000};
        QRect frame;
        test::onNextDialog<PasswordForm>([&](PasswordForm& dialog) {
            waitFor([&] {
                frame = x11::frameRect(dialog);
                offset = doubleCentre(frame) - doubleCentre(area);
                return dialog.isActiveWindow() && std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
            });
            dialog.Close();
        });
        form.ShowDialog();
        std::printf("the login on %s (%dx%d at %d,%d; a plain Qt dialog %s): frame at %d,%d, centre off by "
                    "%.1f, %.1f px\n",
                    qPrintable(monitor->name()), area.width(), area.height(), area.x(), area.y(),
                    plainThere ? "there too" : "elsewhere", frame.x(), frame.y(), offset.x() / 2.0,
                    offset.y() / 2.0);
        EXPECT_LE(std::abs(offset.x()), 2);
        EXPECT_LE(std::abs(offset.y()), 2);
    }

    Main main;
    main.Show();
    ASSERT_TRUE(waitFor([&] {
        const QRect frame = x11::frameRect(main);
        return main.isMaximized() && std::any_of(monitors.begin(), monitors.end(), [&](QScreen* monitor) {
            return frame == monitor->availableGeometry();
        });
    })) << "not maximised over one monitor: frame " << x11::frameRect(main).width() << "x"
        << x11::frameRect(main).height() << " at " << x11::frameRect(main).x() << "," << x11::frameRect(main).y()
        << ", state " << qPrintable(x11::windowProperty(main, "_NET_WM_STATE"));
    const QRect mainArea = main.screen()->availableGeometry();
    CaptionForm dialog("Dialog");
    QRect dialogFrame;
    test::onNextDialog<CaptionForm>([&](CaptionForm& shown) {
        const auto close = qScopeGuard([&] { shown.Close(); });
        ASSERT_TRUE(waitFor([&] { return shown.isActiveWindow() && placedAsQtBelieves(shown); }));
        dialogFrame = x11::frameRect(shown);
    });
    dialog.ShowDialog(&main);
    EXPECT_TRUE(mainArea.contains(dialogFrame)) << "the dialog opened off its owner's monitor";
    main.Close();
}

}  // namespace
}  // namespace Kordex
