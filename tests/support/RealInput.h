#pragma once

// Real X input for the desktop tier: the pointer and the keyboard as an X
// server delivers them to every client, through the window manager, by
// xdotool. The events reach Qt once it processes events again, so follow
// each call with a wait on the condition it should bring about.

#include <QPoint>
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

}  // namespace Kordex::test::x11
