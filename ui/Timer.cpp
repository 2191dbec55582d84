#include "ui/Timer.h"

namespace Kordex::ui {

Timer::Timer(QObject* components, const Settings& settings) : QTimer(components)
{
    setInterval(settings.interval);
    connect(this, &QTimer::timeout, this, &Timer::Tick);
}

}  // namespace Kordex::ui
