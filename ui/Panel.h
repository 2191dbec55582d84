#pragma once

#include "ui/Props.h"

#include <QWidget>

namespace Kordex::ui {

// Borderless container; its children follow it in the focus order at the
// panel's own TabIndex.
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(QWidget* parent, const Props& props);
};

}  // namespace Kordex::ui
