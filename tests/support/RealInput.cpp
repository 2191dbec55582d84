#include "tests/support/RealInput.h"

#include <QProcess>
#include <QWidget>

#include <stdexcept>

namespace Kordex::test::x11 {

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + ' ' + arguments.join(' ') + " failed: " +
                                  QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
}  // namespace

void xdotool(const QStringList& arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

void movePointer(QPoint global)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())});
}

void movePointer(const QWidget& control, QPoint local)
{
    if (local == QPoint(-1, -1))
        local = control.rect().center();
    movePointer(control.mapToGlobal(local));
}

void clickButton(int button)
{
    xdotool({QStringLiteral("click"), QString::number(button)});
}

void pressKeys(const QStringList& keys)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys);
}

void typeText(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("--"), text});
}

QString windowProperty(const QWidget& window, const char* atom)
{
    const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                        QString::fromLatin1(atom)})
                             .trimmed();
    // "NAME(TYPE) = value", or "NAME:  not found." when the window has none.
    const qsizetype equals = line.indexOf(QLatin1String(" = "));
    return equals < 0 ? QString() : line.mid(equals + 3);
}

}  // namespace Kordex::test::x11
