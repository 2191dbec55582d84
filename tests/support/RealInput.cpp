#include "tests/support/RealInput.h"

#include <QCursor>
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
    // xdotool's --sync waits for a motion, and there is none to a point the
    // pointer is already at.
    if (QCursor::pos() == global)
        return;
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

void pressButton(int button)
{
    xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void releaseButton(int button)
{
    xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

namespace {
QString hexId(unsigned long id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

// One "Name: value" line of xwininfo's answer about a window.
QString infoLine(const QString& info, const QString& name)
{
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(name + QLatin1Char(':')))
            return trimmed.mid(name.size() + 1).trimmed();
    }
    throw std::runtime_error(("xwininfo gave no " + name).toStdString());
}

QRect rectOf(const QString& windowId)
{
    // The upper left corner xwininfo tells is the border's, its size the
    // inside's: a frame drawn as the X border of the window (fluxbox) counts.
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    const int border = infoLine(info, QStringLiteral("Border width")).toInt();
    return {infoLine(info, QStringLiteral("Absolute upper-left X")).toInt(),
            infoLine(info, QStringLiteral("Absolute upper-left Y")).toInt(),
            infoLine(info, QStringLiteral("Width")).toInt() + 2 * border,
            infoLine(info, QStringLiteral("Height")).toInt() + 2 * border};
}
}  // namespace

QRect clientRect(const QWidget& window)
{
    return rectOf(hexId(window.winId()));
}

QRect frameRect(const QWidget& window)
{
    // Up the window tree to the window manager's frame, a child of the root.
    QString id = hexId(window.winId());
    for (;;) {
        const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), id});
        const QString root = infoLine(tree, QStringLiteral("Root window id")).section(QLatin1Char(' '), 0, 0);
        const QString parent = infoLine(tree, QStringLiteral("Parent window id")).section(QLatin1Char(' '), 0, 0);
        if (parent == root) {
            // Less the shadow that mutter's frames (mutter 44 on) lay around
            // what is seen, with their resize borders in it.
            const QStringList invisible =
                run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_GTK_FRAME_EXTENTS")})
                    .section(QLatin1Char('='), 1)
                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
            QRect frame = rectOf(id);
            if (invisible.size() == 4 && id != hexId(window.winId()))
                frame = frame.marginsRemoved(QMargins(invisible[0].trimmed().toInt(), invisible[2].trimmed().toInt(),
                                                      invisible[1].trimmed().toInt(), invisible[3].trimmed().toInt()));
            return frame;
        }
        id = parent;
    }
}

void requestState(const QWidget& window, const QString& action, const QString& states)
{
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), hexId(window.winId()),
                                   QStringLiteral("-b"), action + QLatin1Char(',') + states});
}

void requestClose(const QWidget& window)
{
    run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), hexId(window.winId())});
}

QString windowProperty(const QWidget& window, const char* atom)
{
    const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                                        QString::fromLatin1(atom)})
                             .trimmed();
    // "NAME(TYPE) = value" or, for a window, "NAME(WINDOW): window id # 0x…";
    // "NAME:  not found." when the window has none.
    const qsizetype type = line.indexOf(QLatin1String(")"));
    if (type < 0)
        return {};
    const QString value = line.mid(type + 1);
    for (const QLatin1String separator : {QLatin1String(" = "), QLatin1String(": ")})
        if (value.startsWith(separator))
            return value.mid(separator.size());
    return {};  // "NAME(TYPE) =": the empty value
}

}  // namespace Kordex::test::x11
