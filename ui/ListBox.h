#pragma once

#include "ui/Control.h"

#include <QListWidget>

namespace Kordex::ui {

// List of rows of which one can be selected; none is selected at first.
class ListBox : public Control<QListWidget, ListBox> {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const Props& props);

    int selectedIndex() const;

signals:
    void MouseHover();
    void MouseLeave();
};

}  // namespace Kordex::ui
