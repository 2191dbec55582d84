#include "ui/Panel.h"

#include "ui/Control.h"
#include "ui/Label.h"

#include <QAccessibleWidget>

#include <utility>

namespace Kordex::ui {

Panel::Panel(QWidget* parent, const Props& props) : QWidget(parent)
{
    applyCommon(*this, props);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// A panel is a group named by its heading, the label at its top, so that a
// screen reader announces a move into it; Qt presents a plain widget as a
// nameless filler, which a screen reader passes over.
class HeadedPanel : public QAccessibleWidget {
public:
    explicit HeadedPanel(Panel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        const Label* heading = nullptr;
        for (const Label* label : widget()->findChildren<Label*>(Qt::FindDirectChildrenOnly)) {
            const auto place = [](const Label* l) { return std::pair(l->y(), l->x()); };
            if (!heading || place(label) < place(heading))
                heading = label;
        }
        return heading ? heading->text() : QString();
    }
};

}  // namespace

QAccessibleInterface* accessiblePanel(Panel* panel)
{
    return new HeadedPanel(panel);
}

}  // namespace Kordex::ui
