#pragma once

// What the layer asks of an X11 window manager beyond what Qt offers. On any
// other platform these do nothing and report nothing.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Kordex::desktop {

// Sends the questions the layer asks the X server of every program without
// waiting for their answers, which come in meanwhile: over a remote display
// their first need then costs no wait. Goes once, as the application starts.
void askAhead();

// The frame the window manager puts around a top-level window (title bar and
// borders), as it announces it in _NET_FRAME_EXTENTS. Before the window is
// first mapped the window manager is asked for it and given a moment to
// answer; nullopt when it does not tell.
std::optional<QMargins> frameExtents(QWidget& window);
// The frame the window manager last announced for a created window, without
// asking or waiting; nullopt before it told or when it does not tell.
std::optional<QMargins> announcedFrameExtents(const QWidget& window);

// Calls changed whenever the window manager announces another frame for
// window, for as long as the returned watch lives.
class FrameWatch {
public:
    virtual ~FrameWatch() = default;
};
std::unique_ptr<FrameWatch> watchFrame(QWidget& window, std::function<void()> changed);

// Shows a created, hidden window by show (which maps it), its WM_NORMAL_HINTS
// telling the window manager to put the centre of the frame where the centre
// of the window was asked for (CenterGravity): the frame's centre lands there
// whatever the frame's size. Elsewhere just calls show.
void showFrameCentredOnWindow(QWidget& window, const std::function<void()>& show);

// The window manager's frame of a mapped top-level window (its own window,
// title bar and borders included) as the X server holds it now, in screen
// coordinates; nullopt elsewhere.
std::optional<QRect> frameOnServer(const QWidget& window);

// Gives a created window the empty title, where Qt 6.4.2's xcb layer writes
// the application's name into _NET_WM_NAME.
void showEmptyTitle(QWidget& window);

// Where the pointer is on a top-level window, in the window's coordinates,
// as the X server tells; nullopt when another window lies on top there or the
// pointer is off the window. Qt 6.4.2's own map of the screen can be wrong: it
// does not always learn where a window manager placed a window (seen under
// icewm). On other platforms, Qt's answer.
std::optional<QPoint> pointerOnWindow(const QWidget& window);

// Whether a pointer button is held down now, as the X server tells also
// while another client (the window manager, during a border drag) holds the
// pointer; nothing on other platforms.
std::optional<bool> pointerButtonHeld();

// Asks the window manager for this size of a shown window's client area,
// where the X server holds another; Qt 6.4.2 asks nothing where its own idea
// of the size is that one already. Elsewhere asks Qt.
void askForSizeOnServer(QWidget& window, QSize size);

// Whether the X server holds the window maximised both ways now; nothing on
// other platforms.
std::optional<bool> maximisedOnServer(const QWidget& window);
// Asks the window manager to maximise a mapped window both ways, as a
// manager's own key for it does, leaving the window's state to what the
// manager then announces; false on other platforms.
bool askToMaximise(const QWidget& window);

// Whether the window manager is mutter or one built on it (GNOME Shell,
// muffin), by the name it announces. It maximises a window past its maximum
// size and size increments, and offers maximise to any window whose minimum
// and maximum sizes differ.
bool windowManagerIsMutter();

// Whether a tiling window manager lays the created window in a tile, whose
// size is the manager's (i3, for every window it does not float). i3 4.24
// (Debian 13) sets the maximised states of a tiled window by the splits of
// its tile: one of them for half the screen, neither in a grid or afloat.
bool tiledByWindowManager(const QWidget& window);

// Whether another program holds the keyboard now: the X server's input
// focus lies in a window of another client than this program and the window
// manager (whose own windows hold it while it hands the focus on). False
// where nobody holds it, and on other platforms.
bool keyboardHeldByAnotherProgram();

// Keeps a created window that is about to be shown out of task bars and
// pagers (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER). A window manager drops
// the states of a window it no longer shows, so this goes before every show.
void keepOffTaskBar(QWidget& window);

// Keeps Qt's idea of where each top-level window lies true to the X server,
// from the first call on, for the whole program: where a window manager's
// synthetic ConfigureNotify names another place than the one it gave the
// window (icewm, for a dialog), the place the X server holds is passed on.
void keepWindowPlacesTrue();

// Runs action as the first expose of a window about to be shown arrives,
// before it is drawn; at once where the window is exposed already or the
// platform is not X11. Not after the window is hidden before its expose.
void atFirstExpose(QWidget& window, std::function<void()> action);

}  // namespace Kordex::desktop
