#include "app/Startup.h"
#include "ui/Application.h"

#include <QApplication>

// The command line has no meaning for Kordex, so not even Qt's own options
// reach the application object.
int main(int, char*[])
{
    static char programName[] = "kordex";
    static char* arguments[] = {programName, nullptr};
    static int argumentCount = 1;
    Kordex::ui::ChoosePlatform();
    QApplication app(argumentCount, arguments);
    Kordex::PrepareApplication(app);
    return Kordex::LogInAndRun();
}
