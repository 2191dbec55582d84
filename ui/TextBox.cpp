#include "ui/TextBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>

namespace Kordex::ui {

namespace {
// QLineEdit takes its password character from the style; this style gives
// each box the character its row names.
class PasswordCharStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter && widget && widget->parentWidget()) {
            const QVariant passwordChar = widget->parentWidget()->property(passwordCharProperty);
            if (passwordChar.isValid())
                return passwordChar.toInt();
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    static constexpr const char* passwordCharProperty = "passwordChar";
};

QStyle* passwordCharStyle()
{
    static QPointer<PasswordCharStyle> style;
    if (!style) {
        style = new PasswordCharStyle;
        style->setParent(qApp);
    }
    return style;
}
}  // namespace

TextBox::TextBox(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    QWidget* editor;
    if (props.multiline) {
        lines_ = new QPlainTextEdit(this);
        lines_->setPlainText(props.text);
        lines_->setTabChangesFocus(true);
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor = lines_;
    } else {
        line_ = new QLineEdit(this);
        line_->setText(props.text);
        if (!props.passwordChar.isNull()) {
            setProperty(PasswordCharStyle::passwordCharProperty, int(props.passwordChar.unicode()));
            line_->setStyle(passwordCharStyle());
            line_->setEchoMode(QLineEdit::Password);
        }
        editor = line_;
    }
    editor->setGeometry(rect());
    // An editable box keeps the inherited palette: no palette work on the way.
    if (props.readOnly)
        setReadOnly(true);
    editor->installEventFilter(this);
    setFocusProxy(editor);
    setFocusPolicy(Qt::StrongFocus);
}

QString TextBox::text() const
{
    return line_ ? line_->text() : lines_->toPlainText();
}

void TextBox::setText(const QString& text)
{
    if (line_)
        line_->setText(text);
    else
        lines_->setPlainText(text);
}

bool TextBox::isReadOnly() const
{
    return line_ ? line_->isReadOnly() : lines_->isReadOnly();
}

void TextBox::setReadOnly(bool readOnly)
{
    if (line_)
        line_->setReadOnly(readOnly);
    else
        lines_->setReadOnly(readOnly);
    // A box that cannot be changed shows the window's colour, not the
    // editable white, as on the home platform.
    QPalette palette = editor()->palette();
    palette.setBrush(QPalette::Base, readOnly ? palette.window() : QApplication::palette(editor()).base());
    editor()->setPalette(palette);
}

QWidget* TextBox::editor() const
{
    return line_ ? static_cast<QWidget*>(line_) : lines_;
}

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor() && event->type() == QEvent::FocusOut) {
        // Switching windows or opening a menu keeps the focus in the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            emit Leave();
    }
    return Control::eventFilter(watched, event);
}

}  // namespace Kordex::ui
