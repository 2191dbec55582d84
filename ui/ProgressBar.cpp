#include "ui/ProgressBar.h"

#include "ui/Control.h"

namespace Kordex::ui {

ProgressBar::ProgressBar(QWidget* parent, const Props& props) : QProgressBar(parent)
{
    applyCommon(*this, props);
    setRange(0, 100);
    setValue(props.value);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace Kordex::ui
