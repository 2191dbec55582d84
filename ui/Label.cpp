#include "ui/Label.h"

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

}  // namespace Kordex::ui
