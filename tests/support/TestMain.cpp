#include "tests/support/ConfigHome.h"
#include "ui/Application.h"
#include "ui/Control.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test program runs on Qt's offscreen platform with one 1920 x 1080
// screen at 96 DPI, and with a configuration folder of its own.
int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    const QString screens = scratch.filePath(QStringLiteral("screens.json"));
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    config.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    Kordex::test::startConfigHome(scratch.filePath(QStringLiteral("config")));
    qunsetenv("KORDEX_INITIAL_PASSWORD");

    QApplication app(argc, argv);
    Kordex::ui::initializeApplication(app);
    Kordex::ui::setHoverDelay(30);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
