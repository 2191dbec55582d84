#include "ui/Label.h"

#include <QAccessibleWidget>

namespace Kordex::ui {

namespace {
Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::MiddleLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::MiddleCenter:
        return Qt::AlignCenter;
    case Align::TopLeft:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}
}  // namespace

Label::Label(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    setTextFormat(Qt::PlainText);
    setText(props.text);
    setWordWrap(true);
    setAlignment(alignmentOf(props.look.align));
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaptionText(const QString& text)
{
    setText(text);
    emit TextChanged();
}

namespace {

// A window's status line, where hover help appears: Qt gives a label the
// static text role, and a screen reader's read-status-bar command looks for
// an object in the status bar role.
class StatusLine : public QAccessibleWidget {
public:
    explicit StatusLine(Label* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<Label*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

}  // namespace

QAccessibleInterface* accessibleStatusLine(Label* line)
{
    return new StatusLine(line);
}

}  // namespace Kordex::ui
