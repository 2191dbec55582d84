#pragma once

// Runs the whole start-up as the program does and acts on the main window
// from inside the start-up's own loop, where it lives.

#include "app/Startup.h"
#include "tests/support/Probe.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace Kordex::test {

// The main window while it is visible; nullptr before and after.
inline QWidget* mainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "Main" && window->isVisible())
            return window;
    return nullptr;
}

struct StartupOutcome {
    int exitCode;
    bool mainWindowVisited;
};

// Starts the program's start-up (arm the login first, with onNextDialog), runs
// visit once the main window is the active window, then closes it by its
// close box, which ends the start-up.
inline StartupOutcome runStartupVisitingMain(const std::function<void(QWidget&)>& visit)
{
    bool visited = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* window = mainWindow();
        if (!window || !window->isActiveWindow())
            return;
        watch.stop();
        visit(*window);
        visited = true;
        closeBox(*window);
    });
    watch.start();
    const int exitCode = LogInAndRun();
    return {exitCode, visited};
}

}  // namespace Kordex::test
