#pragma once

#include <QByteArray>
#include <QString>

class QProcessEnvironment;

namespace Kordex::desktop {

// The platform Qt is to run the program on, from the environment it starts
// in: the user's own choice (QT_QPA_PLATFORM) stands; otherwise X11 wherever
// an X display is available, XWayland included, since only there do windows
// keep the places the forms give them; Wayland where only Wayland is. Empty:
// the choice is left to Qt.
QByteArray preferredPlatform(const QProcessEnvironment& environment);
// Applies preferredPlatform to this process; before the QApplication exists.
void choosePlatform();
// Why the platform Qt is to run on (QT_QPA_PLATFORM, or Qt's default) cannot
// open a window: which display it tried and that it does not answer, or that
// none is set. Empty where a window can be opened, and for platforms that
// need no display (offscreen). Asked before the QApplication exists, since Qt
// aborts in its constructor where the platform fails.
QString unreachableDisplay(const QProcessEnvironment& environment);

}  // namespace Kordex::desktop
