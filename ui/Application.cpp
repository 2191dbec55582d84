#include "ui/Application.h"

#include "ui/Form.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QProcessEnvironment>

namespace Kordex::ui {

QByteArray PreferredPlatform(const QProcessEnvironment& environment)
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

void ChoosePlatform()
{
    const QByteArray platform = PreferredPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

void MapFontFamilies()
{
    // The forms name the families of their home platform; these faces stand
    // in: Liberation Sans is metric-compatible with Microsoft Sans Serif, and
    // Carlito is a humanist sans of about Trebuchet MS's width.
    static const bool mapped = [] {
        QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("Carlito"));
        return true;
    }();
    (void)mapped;
}

void InitializeApplication(QApplication& app)
{
    MapFontFamilies();
    // One look on every desktop, and the home platform's default font.
    app.setStyle(QStringLiteral("Fusion"));
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSizeF(8.25);
    app.setFont(font);
    // Closing a dialog must not end the program; only the main form does.
    app.setQuitOnLastWindowClosed(false);
}

void Run(FormBase& mainForm)
{
    QEventLoop loop;
    QObject::connect(&mainForm, &FormBase::Closed, &loop, &QEventLoop::quit);
    mainForm.Show();
    if (mainForm.isVisible())
        loop.exec();
}

}  // namespace Kordex::ui
