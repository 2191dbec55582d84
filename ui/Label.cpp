#include "ui/Label.h"

#include "ui/Accessibility.h"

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

void Label::setText(const QString& text)
{
    if (Accessibility::TakeHelpText(text))
        return;
    QLabel::setText(text);
    emit TextChanged();
}

}  // namespace Kordex::ui
