#pragma once

// Real X input for the desktop tier: the pointer and the keyboard as an X
// server delivers them to every client, through the window manager, by
// xdotool. The events reach Qt once it processes events again, so follow
// each call with a wait on the condition it should bring about.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace Kordex::test::x11 {

// Runs xdotool with these arguments to its end; throws when it fails.
void xdotool(const QStringList& arguments);
// Moves the pointer to a point of the screen, or of a control (its centre
// by default), and returns once the server has it there.
void movePointer(QPoint global);
void movePointer(const QWidget& control, QPoint local = {-1, -1});
// Presses and releases a pointer button where the pointer is (1 left, 2 middle).
void clickButton(int button = 1);
// Presses key combinations in order, as xdotool names them ("Tab", "ctrl+v").
void pressKeys(const QStringList& keys);
// Types text character by character into the focused window.
void typeText(const QString& text);
// A property of a top-level window as xprop prints it ("" when unset).
QString windowProperty(const QWidget& window, const char* atom);
// Presses or releases a pointer button where the pointer is, for a drag.
void pressButton(int button = 1);
void releaseButton(int button = 1);

// What the X server shows of a top-level window: its client area, and the
// frame the window manager put around it (the window manager's own window,
// title bar and borders included, the invisible shadow around it not), in
// screen coordinates.
QRect clientRect(const QWidget& window);
QRect frameRect(const QWidget& window);

// Requests to the window manager, as a task bar or pager makes them
// (freedesktop client messages, by wmctrl): "add" or "remove" states such as
// "maximized_vert,maximized_horz"; closing as by the title bar's close box.
void requestState(const QWidget& window, const QString& action, const QString& states);
void requestClose(const QWidget& window);

}  // namespace Kordex::test::x11
