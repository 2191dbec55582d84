#include "app/Startup.h"
#include "desktop/Platform.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

// The command line has no meaning for Kordex, so not even Qt's own options
// reach the application object.
int main(int, char*[])
{
    static char programName[] = "kordex";
    static char* arguments[] = {programName, nullptr};
    static int argumentCount = 1;
    Kordex::desktop::choosePlatform();
    // Where no window can be opened, Qt would abort with a core dump and the
    // advice to reinstall; say why instead, and fail.
    const QString unreachable = Kordex::desktop::unreachableDisplay(QProcessEnvironment::systemEnvironment());
    if (!unreachable.isEmpty()) {
        std::fprintf(stderr, "kordex: %s\n", qPrintable(unreachable));
        return 1;
    }
    QApplication app(argumentCount, arguments);
    Kordex::PrepareApplication(app);
    return Kordex::LogInAndRun();
}
