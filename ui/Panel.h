#pragma once

#include "ui/Props.h"

#include <QWidget>

class QAccessibleInterface;

namespace Kordex::ui {

// Borderless container; its children follow it in the focus order at the
// panel's own TabIndex.
class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(QWidget* parent, const Props& props);
};

// The interface assistive technology meets for panel: a group named by its
// heading.
QAccessibleInterface* accessiblePanel(Panel* panel);

}  // namespace Kordex::ui
