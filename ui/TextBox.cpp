#include "ui/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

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

// The most characters a box takes by paste: the default limit of Qt's
// one-line editor, and of the home platform's boxes of both kinds.
constexpr qsizetype maxLength = 32767;

// The text a paste takes from what the clipboard or the selection offers:
// text only, and only up to a NUL, where offered text ends for the home
// platform's programs; a one-line field takes the first line only.
QString offeredText(const QMimeData* offer, bool oneLine)
{
    if (!offer || !offer->hasText())
        return {};
    const QString text = offer->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::Null || (oneLine && (c == u'\n' || c == u'\r')))
            return text.left(i);
    }
    return text;
}

QString offeredText(QClipboard::Mode mode)
{
    return offeredText(QGuiApplication::clipboard()->mimeData(mode), true);
}

// Qt 6.4's multi-line editor pastes from whatever the clipboard offers and
// crashes when no program owns it; every paste (keys, middle click, context
// menu, drop) comes through these two. A paste fills the box up to the
// length a one-line box takes (the home platform's default for both): each
// key in a longer wrapped paragraph lays all of it out again, and the window
// stops answering.
class LinesEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return !isReadOnly() && !offeredText(source, false).isEmpty();
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (isReadOnly())
            return;
        const QTextCursor cursor = textCursor();
        const qsizetype kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
        const QString text = offeredText(source, false).left(std::max<qsizetype>(0, maxLength - kept));
        if (!text.isEmpty())
            insertPlainText(text);
    }
};

class LinePasteGuard : public QObject {
public:
    LinePasteGuard(QLineEdit& field, LinePaste paste) : QObject(&field), field_(field), paste_(paste) {}

    // Keys and the context menu come to the field or to the widget that
    // forwards them; the middle button acts on the field itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            pasteFrom(QClipboard::Clipboard);
            return true;
        case QEvent::MouseButtonRelease:
            if (watched != &field_ || static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            if (!field_.isReadOnly())
                field_.deselect();
            pasteFrom(QClipboard::Selection);
            return true;
        case QEvent::ContextMenu:
            // A combo box shows its field's menu for it.
            if (static_cast<QWidget*>(watched)->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    void pasteFrom(QClipboard::Mode mode)
    {
        if (paste_ == LinePaste::Refused || field_.isReadOnly())
            return;
        // Nothing offered changes nothing: the selection stays.
        if (const QString text = offeredText(mode); !text.isEmpty())
            field_.insert(text);
    }

    // Qt's own menu, with its Paste taken through the layer.
    void showMenu(QPoint where)
    {
        QMenu* menu = field_.createStandardContextMenu();
        // Qt names its actions by their texts only, in QLineEdit's translation context.
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            if (!action->text().startsWith(pasteText))
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(paste_ == LinePaste::FirstLine && !field_.isReadOnly() &&
                               !offeredText(QClipboard::Clipboard).isEmpty());
            connect(action, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
    }

    QLineEdit& field_;
    LinePaste paste_;
};
}  // namespace

void guardLinePaste(QLineEdit& field, QWidget& keyTarget, LinePaste paste)
{
    auto* guard = new LinePasteGuard(field, paste);
    field.installEventFilter(guard);
    // No row allows drops, and a dropped text would bring its line breaks along.
    field.setAcceptDrops(false);
    if (&keyTarget != &field)
        keyTarget.installEventFilter(guard);
}

TextBox::TextBox(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    QWidget* editor;
    if (props.multiline) {
        lines_ = new LinesEditor(this);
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
        guardLinePaste(*line_, *line_, LinePaste::FirstLine);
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
