#pragma once

#include <QTimer>

namespace Kordex::ui {

// Non-visual component raising Tick every Interval milliseconds while it
// runs. It is built stopped.
class Timer : public QTimer {
    Q_OBJECT
public:
    struct Settings {
        int interval = 100;
    };
    Timer(QObject* components, const Settings& settings);

signals:
    void Tick();
};

}  // namespace Kordex::ui
