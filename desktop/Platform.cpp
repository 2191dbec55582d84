#include "desktop/Platform.h"

#include "desktop/Xcb.h"

#include <QFile>
#include <QProcessEnvironment>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace Kordex::desktop {

namespace {

// Whether the X server answers, authorisation included, as it will answer Qt.
bool xDisplayAnswers(const QString& display)
{
    xcb_connection_t* const c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

// Whether a compositor listens on the socket that Wayland clients connect to.
bool waylandDisplayAnswers(const QString& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

}  // namespace

QByteArray preferredPlatform(const QProcessEnvironment& environment)
{
    const auto set = [&environment](const char* name) {
        return !environment.value(QString::fromLatin1(name)).isEmpty();
    };
    if (set("QT_QPA_PLATFORM"))
        return {};
    const bool wayland = set("WAYLAND_DISPLAY") || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == "wayland";
    if (set("DISPLAY"))
        return wayland ? "xcb;wayland" : "xcb";  // Wayland when the X display does not answer
    return wayland ? "wayland" : QByteArray();
}

void choosePlatform()
{
    const QByteArray platform = preferredPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QString unreachableDisplay(const QProcessEnvironment& environment)
{
    const QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Where nobody chose, Qt takes X11, as Debian builds it.
    const QStringList platforms =
        chosen.isEmpty() ? QStringList{QStringLiteral("xcb")} : chosen.split(u';', Qt::SkipEmptyParts);
    const QString xDisplay = environment.value(QStringLiteral("DISPLAY"));
    // As libwayland-client finds its display: wayland-0 unless WAYLAND_DISPLAY
    // names another, relative to XDG_RUNTIME_DIR unless it is a path.
    const QString waylandName = environment.contains(QStringLiteral("WAYLAND_DISPLAY"))
                                    ? environment.value(QStringLiteral("WAYLAND_DISPLAY"))
                                    : QStringLiteral("wayland-0");
    const QString runtimeDirectory = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    QStringList tried;
    for (const QString& entry : platforms) {
        const QString platform = entry.section(u':', 0, 0);
        if (platform == u"xcb") {
            if (!xDisplay.isEmpty() && xDisplayAnswers(xDisplay))
                return {};
            if (!xDisplay.isEmpty())
                tried << QStringLiteral("the X display \"%1\" does not answer").arg(xDisplay);
            else if (environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
                tried << QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
            else
                tried << QStringLiteral("no X display is set (DISPLAY is empty)");
        } else if (platform.startsWith(u"wayland")) {
            // A compositor that started the program hands it a connection.
            if (environment.contains(QStringLiteral("WAYLAND_SOCKET")))
                return {};
            if (!waylandName.startsWith(u'/') && runtimeDirectory.isEmpty()) {
                tried << QStringLiteral("the Wayland display \"%1\" cannot be found (XDG_RUNTIME_DIR is empty)")
                             .arg(waylandName);
                continue;
            }
            const QString socketPath =
                waylandName.startsWith(u'/') ? waylandName : runtimeDirectory + u'/' + waylandName;
            if (waylandDisplayAnswers(socketPath))
                return {};
            tried << QStringLiteral("the Wayland display \"%1\" does not answer").arg(socketPath);
        } else {
            return {};  // offscreen, or a platform whose display is not ours to judge
        }
    }
    return QStringLiteral("a graphical session is needed, but ") + tried.join(QStringLiteral("; "));
}

}  // namespace Kordex::desktop
