#pragma once

#include "ui/Props.h"

#include <QProgressBar>

namespace Kordex::ui {

// Bar filled in proportion to its value on the scale 0 to 100.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    ProgressBar(QWidget* parent, const Props& props);
};

}  // namespace Kordex::ui
