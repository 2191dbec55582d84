#include "ui/Button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace Kordex::ui {

Button::Button(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    setText(props.text);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &Button::Click);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // Qt presses a button on Enter only when it is a dialog default; here
    // Enter on the focused button clicks it, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void Button::paintEvent(QPaintEvent*)
{
    // QPushButton never wraps its label (Qt 6.4.2); draw the frame without it, then the
    // text wrapped within the contents rectangle.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, contents, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                          label, QPalette::ButtonText);
}

}  // namespace Kordex::ui
