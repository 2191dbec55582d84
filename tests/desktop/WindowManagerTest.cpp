#include "app/PasswordForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QProcess>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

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

// Whether the window manager tells a window's frame before the window is
// mapped: without that, no program can map a centred frame where it stays.
// fluxbox lists the frame request and never answers it.
bool toldFrameBeforeMapping()
{
    if (windowManager() == "fluxbox")
        return false;
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("_NET_REQUEST_FRAME_EXTENTS");
}

// The positions a window is moved to once it is on screen.
class MovesAfterMapping : public QObject {
public:
    explicit MovesAfterMapping(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    QList<QPoint> moves;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() && window_.windowHandle()->isExposed())
            mapped_ = true;
        if (event->type() == QEvent::Move && watched == &window_ && mapped_)
            moves << window_.pos();
        return false;
    }

private:
    QWidget& window_;
    bool mapped_ = false;
};

// Runs on every screen size the desktop tier is started with.
TEST(CenterScreen, TheWholeFrameLiesInTheMiddleOfTheScreenFromTheStart)
{
    PasswordForm form;
    MovesAfterMapping log(form);
    QRect frame;
    QRect client;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto offset = [&] { return doubleCentre(frame) - doubleCentre(screen); };
    test::onNextDialog<PasswordForm>([&](PasswordForm& dialog) {
        ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }));
        // Where the frame is told only once the window is mapped, it is
        // centred then; where it is never told, the frame is only awaited.
        waitFor([&] {
            frame = x11::frameRect(dialog);
            client = x11::clientRect(dialog);
            if (tellsNoFrame())
                return frame != client;
            return std::abs(offset().x()) <= 2 && std::abs(offset().y()) <= 2;
        });
        dialog.Close();
    });
    form.ShowDialog();
    std::printf("screen %dx%d under %s: frame %dx%d at %d,%d (client %dx%d at %d,%d); centre off by %.1f, %.1f px; "
                "%d moves after mapping\n",
                screen.width(), screen.height(), qPrintable(windowManager()), frame.width(), frame.height(),
                frame.x(), frame.y(), client.width(), client.height(), client.x(), client.y(), offset().x() / 2.0,
                offset().y() / 2.0, int(log.moves.size()));
    EXPECT_GT(frame.height(), client.height()) << "no title bar";
    if (tellsNoFrame()) {
        // It puts the frame's corner where the window was asked to lie: no
        // program that is told no frame can centre the frame.
        std::printf("centring not checked under %s: it announces no frame\n", qPrintable(windowManager()));
        return;
    }
    EXPECT_LE(std::abs(offset().x()), 2);
    EXPECT_LE(std::abs(offset().y()), 2);
    // Mapped where it stays: the frame was known before the window was shown.
    if (toldFrameBeforeMapping())
        EXPECT_EQ(log.moves, QList<QPoint>{}) << "moved after mapping";
    else
        std::printf("not checked under %s: it answers no frame request, so it tells no program the frame before "
                    "the window is mapped\n",
                    qPrintable(windowManager()));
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

TEST_F(MainWindowFrameTest, RestoredItsBorderDoesNotResizeIt)
{
    if (tiles())
        GTEST_SKIP() << windowManager().toStdString() << " tiles the window and restores no window";
    restore();
    // Wholly on the screen, where no manager moves it to keep it there.
    const QRect screen = main.screen()->geometry();
    const QRect placed = x11::frameRect(main);
    main.move(screen.topLeft() + QPoint(100, 100));
    ASSERT_TRUE(waitFor([&] {
        const QRect moved = x11::frameRect(main);
        return moved != placed && screen.contains(moved) && restoredToDesignSize();
    }));
    SizeLog log(main);
    const QRect frame = x11::frameRect(main);
    const QRect client = x11::clientRect(main);
    // The bottom right corner of the frame, just outside the client area:
    // mutter takes a press for a resize only within 2 px of the client's
    // edge, though its frame reaches 10 px further; kwin's frame has no side
    // or bottom border, and takes a press just beyond the frame.
    const auto intoBorder = [](int border) { return std::clamp((border + 1) / 2, 1, 2); };
    const QPoint corner = client.bottomRight() + QPoint(intoBorder(frame.right() - client.right()),
                                                        intoBorder(frame.bottom() - client.bottom()));
    // As a hand drags: step by step, the window answering in between. The
    // pointer comes by way of the next pixel, as a hand's does: mutter takes
    // a press for a resize only where it has seen the pointer over the
    // border. A drag that still misses is tried again.
    for (int attempt = 0; attempt < 3 && log.sizes.isEmpty(); ++attempt) {
        x11::movePointer(corner - QPoint(1, 1));
        x11::movePointer(corner);
        x11::pressButton();
        for (int step = 1; step <= 6; ++step) {
            x11::movePointer(corner + QPoint(25, 15) * step);
            waitFor([&] { return log.sizes.size() >= step; }, 300);
        }
        x11::releaseButton();
    }
    // The window manager lets the border be dragged (it must, to offer
    // maximise); the window takes its size back.
    ASSERT_TRUE(waitFor([&] { return !log.sizes.isEmpty(); })) << "the drag did not reach the border";
    EXPECT_TRUE(waitFor([&] { return restoredToDesignSize() && log.sizes.last() == Design; }));
    EXPECT_TRUE(offersMaximise());
    EXPECT_EQ(x11::frameRect(main).topLeft(), frame.topLeft());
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

}  // namespace
}  // namespace Kordex
