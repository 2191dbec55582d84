#include "ui/CheckBox.h"

namespace Kordex::ui {

CheckBox::CheckBox(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QCheckBox::toggled, this, &CheckBox::CheckedChanged);
}

bool CheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

}  // namespace Kordex::ui
