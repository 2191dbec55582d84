#include "ui/Application.h"
#include "ui/Control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// The desktop tier runs on the X server and window manager that
// desktop-session started, with its own empty configuration folder.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qgetenv("DISPLAY").isEmpty()) {
        std::fputs("run the desktop tests through tests/desktop/desktop-session\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    const QString config = scratch.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // A run may bring settings of its own (the colour scheme a platform
    // theme reads there): the files under KORDEX_DESKTOP_CONFIG.
    if (const QString own = qEnvironmentVariable("KORDEX_DESKTOP_CONFIG"); !own.isEmpty()) {
        for (QDirIterator file(own, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
            const QString target = config + QDir(own).relativeFilePath(file.next()).prepend(u'/');
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file.filePath(), target);
        }
    }
    qunsetenv("KORDEX_INITIAL_PASSWORD");

    QApplication app(argc, argv);
    Kordex::ui::initializeApplication(app);
    // Long enough that a pointer driven by xdotool can keep moving within it.
    Kordex::ui::setHoverDelay(150);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
