#include "ui/Panel.h"

#include "ui/Control.h"

namespace Kordex::ui {

Panel::Panel(QWidget* parent, const Props& props) : QWidget(parent)
{
    applyCommon(*this, props);
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace Kordex::ui
