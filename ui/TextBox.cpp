#include "ui/TextBox.h"

#include "desktop/AccessibilityEvents.h"
#include "desktop/Clipboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QAccessibleWidget>

#include <functional>
#include <vector>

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

// The home platform's default length limit of a box of either kind, for
// typing and pasting alike; Qt's one-line editor has the same by default.
constexpr qsizetype maxLength = 32767;

// The longest start of text that takes at most room characters and ends
// between whole characters: never inside a surrogate pair, never between a
// letter and its combining marks.
QString fitting(const QString& text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    if (room <= 0)
        return {};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(room);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return text.left(characters.position());
}

// What fits of text into room characters. A character that does not fit is
// refused as the home platform refuses it, with the desktop's bell, so that
// nothing is cut silently.
QString admitted(const QString& text, qsizetype room)
{
    QString fits = fitting(text, room);
    if (fits.size() < text.size())
        QApplication::beep();
    return fits;
}

// Whether Qt's editors insert a key's text, as Qt 6.4 decides it
// (QInputControl::isAcceptableInput); Tab moves the focus in every box.
bool typesText(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    if (key.modifiers() == Qt::ControlModifier || key.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// The text a paste takes from what the clipboard or the selection offers:
// text only, and only up to a NUL, where offered text ends for the home
// platform's programs; a one-line field takes the first line only. Line
// breaks are counted as the editor stores them, one character each.
QString pastedText(QString text, bool oneLine)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::Null || (oneLine && (c == u'\n' || c == u'\r')))
            return text.left(i);
    }
    if (!oneLine)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// One entry of a box's context menu; no text makes a separator.
struct MenuEntry {
    const char* text = nullptr;
    QKeySequence::StandardKey key = QKeySequence::UnknownKey;
    bool enabled = false;
    std::function<void()> act;
};

// A box's context menu as Qt 6.4 lays out its editors' standard menus, with
// texts of Qt's translation context, built without asking the clipboard.
void popUpMenu(QWidget& editor, const char* context, const std::vector<MenuEntry>& entries, QPoint where)
{
    auto* menu = new QMenu(&editor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry& entry : entries) {
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QString text = QCoreApplication::translate(context, entry.text);
        if (entry.key != QKeySequence::UnknownKey)
            text += u'\t' + QKeySequence(entry.key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text);
        action->setEnabled(entry.enabled);
        QObject::connect(action, &QAction::triggered, &editor, entry.act);
    }
    menu->popup(where);
}

// Every way text comes into a box by the user (typing, an input method, the
// paste keys, the middle click's primary selection, the context menu) goes
// through the layer: a box never holds more than its length limit, and a
// paste waits on the program that offers the text only as long as the
// clipboard lets it. The box takes no drops. None of it reaches Qt's own
// paste, which would wait on the owner unbounded and bring in more than the
// limit; and Qt 6.4.2's QPlainTextEdit crashes in
// QWidgetTextControl::insertFromMimeData when no program owns the clipboard
// (seen on Debian 12; qBittorrent and novelWriter report it on 6.4.0 to 6.4.2;
// QTBUG-110070, mended in 6.4.3; gone in 6.8.2).
class EntryGuard : public QObject {
public:
    EntryGuard(QWidget& editor, bool takesPastes) : QObject(&editor), editor_(editor), takesPastes_(takesPastes)
    {
        // No row allows drops.
        editor.setAcceptDrops(false);
    }

    // Keys and the context menu come to the editor or to the widget that
    // forwards them; the middle button acts where the pointer is.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(*static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            if (!readOnly())
                admitCommit(*static_cast<QInputMethodEvent*>(event));
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched != mouseTarget() || mouse->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            if (!readOnly())
                placeForMiddleClick(mouse->position().toPoint());
            paste(QClipboard::Selection);
            return true;
        }
        case QEvent::ContextMenu:
            // A combo box shows its field's menu for it.
            if (static_cast<QWidget*>(watched)->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            popUpMenu(editor_, menuContext(), menuEntries(), static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

protected:
    virtual bool readOnly() const = 0;
    virtual bool oneLine() const = 0;
    // Characters the box still takes in place of its selection.
    virtual qsizetype room() const = 0;
    virtual void insert(const QString& text) = 0;
    virtual QWidget* mouseTarget() const { return &editor_; }
    virtual void placeForMiddleClick(QPoint) {}
    virtual const char* menuContext() const = 0;
    virtual std::vector<MenuEntry> menuEntries() = 0;

    bool pasteEnabled() const
    {
        return takesPastes_ && !readOnly() && desktop::textMayBeOffered(QClipboard::Clipboard);
    }
    // The menu's Paste runs once the menu has gone.
    std::function<void()> pasteFromMenu()
    {
        return [this] { QTimer::singleShot(0, this, [this] { paste(QClipboard::Clipboard); }); };
    }

private:
    bool keyPressed(const QKeyEvent& key)
    {
        if (key.matches(QKeySequence::Paste)) {
            paste(QClipboard::Clipboard);
            return true;
        }
        if (readOnly())
            return false;
        QString typed;
        if (typesText(key))
            typed = key.text();
        else if (!oneLine() && (key.matches(QKeySequence::InsertParagraphSeparator) ||
                                key.matches(QKeySequence::InsertLineSeparator)))
            typed = QStringLiteral("\n");
        if (typed.isEmpty() || typed.size() <= room())
            return false;
        if (const QString fits = admitted(typed, room()); !fits.isEmpty())
            insert(fits);
        return true;
    }

    void admitCommit(QInputMethodEvent& event)
    {
        const QString commit = event.commitString();
        const QString fits = admitted(commit, room() + event.replacementLength());
        if (fits.size() < commit.size())
            event.setCommitString(fits, event.replacementStart(), event.replacementLength());
    }

    void paste(QClipboard::Mode mode)
    {
        if (!takesPastes_ || readOnly())
            return;
        // The window goes on with everything but the user's input while the
        // text comes, and may close the box meanwhile.
        const QPointer<QWidget> editor(&editor_);
        const QString offered = desktop::offeredText(mode, room());
        if (!editor || readOnly())
            return;
        // Nothing offered changes nothing: the selection stays.
        const QString text = pastedText(offered, oneLine());
        if (text.isEmpty())
            return;
        if (const QString fits = admitted(text, room()); !fits.isEmpty())
            insert(fits);
    }

    QWidget& editor_;
    bool takesPastes_;
};

class LineGuard : public EntryGuard {
public:
    LineGuard(QLineEdit& field, LinePaste paste) : EntryGuard(field, paste == LinePaste::FirstLine), field_(field) {}

protected:
    bool readOnly() const override { return field_.isReadOnly(); }
    bool oneLine() const override { return true; }
    qsizetype room() const override
    {
        return field_.maxLength() - (field_.text().size() - field_.selectionLength());
    }
    void insert(const QString& text) override { field_.insert(text); }
    // The press has put the cursor where the pointer is.
    void placeForMiddleClick(QPoint) override { field_.deselect(); }
    const char* menuContext() const override { return "QLineEdit"; }
    std::vector<MenuEntry> menuEntries() override
    {
        QLineEdit* const f = &field_;
        const bool editable = !f->isReadOnly();
        const bool canCopy = f->hasSelectedText() && f->echoMode() == QLineEdit::Normal;
        std::vector<MenuEntry> entries;
        if (editable)
            entries = {{"&Undo", QKeySequence::Undo, f->isUndoAvailable(), [f] { f->undo(); }},
                       {"&Redo", QKeySequence::Redo, f->isRedoAvailable(), [f] { f->redo(); }},
                       {},
                       {"Cu&t", QKeySequence::Cut, canCopy, [f] { f->cut(); }}};
        entries.push_back({"&Copy", QKeySequence::Copy, canCopy, [f] { f->copy(); }});
        if (editable) {
            entries.push_back({"&Paste", QKeySequence::Paste, pasteEnabled(), pasteFromMenu()});
            entries.push_back({"Delete", QKeySequence::UnknownKey, f->hasSelectedText(), [f] { f->del(); }});
        }
        entries.push_back({});
        entries.push_back({"Select All", QKeySequence::SelectAll,
                           !f->text().isEmpty() && f->selectionLength() < f->text().size(), [f] { f->selectAll(); }});
        return entries;
    }

private:
    QLineEdit& field_;
};

class LinesGuard : public EntryGuard {
public:
    explicit LinesGuard(QPlainTextEdit& lines) : EntryGuard(lines, true), lines_(lines)
    {
        // Qt 6.4's editor takes drops on its viewport as well.
        lines.viewport()->setAcceptDrops(false);
        lines.installEventFilter(this);
        lines.viewport()->installEventFilter(this);
    }

protected:
    bool readOnly() const override { return lines_.isReadOnly(); }
    bool oneLine() const override { return false; }
    qsizetype room() const override
    {
        const QTextCursor cursor = lines_.textCursor();
        return maxLength - (lines_.document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart()));
    }
    void insert(const QString& text) override { lines_.insertPlainText(text); }
    QWidget* mouseTarget() const override { return lines_.viewport(); }
    // Qt's editor pastes the selection where the middle button is released.
    void placeForMiddleClick(QPoint where) override { lines_.setTextCursor(lines_.cursorForPosition(where)); }
    const char* menuContext() const override { return "QWidgetTextControl"; }
    std::vector<MenuEntry> menuEntries() override
    {
        QPlainTextEdit* const l = &lines_;
        const bool editable = !l->isReadOnly();
        const bool selected = l->textCursor().hasSelection();
        std::vector<MenuEntry> entries;
        if (editable)
            entries = {{"&Undo", QKeySequence::Undo, l->document()->isUndoAvailable(), [l] { l->undo(); }},
                       {"&Redo", QKeySequence::Redo, l->document()->isRedoAvailable(), [l] { l->redo(); }},
                       {},
                       {"Cu&t", QKeySequence::Cut, selected, [l] { l->cut(); }}};
        entries.push_back({"&Copy", QKeySequence::Copy, selected, [l] { l->copy(); }});
        if (editable) {
            entries.push_back({"&Paste", QKeySequence::Paste, pasteEnabled(), pasteFromMenu()});
            entries.push_back({"Delete", QKeySequence::UnknownKey, selected, [l] { l->textCursor().removeSelectedText(); }});
        }
        entries.push_back({});
        entries.push_back({"Select All", QKeySequence::SelectAll, !l->document()->isEmpty(), [l] { l->selectAll(); }});
        return entries;
    }

private:
    QPlainTextEdit& lines_;
};
}  // namespace

void guardLinePaste(QLineEdit& field, QWidget& keyTarget, LinePaste paste)
{
    auto* guard = new LineGuard(field, paste);
    field.installEventFilter(guard);
    if (&keyTarget != &field)
        keyTarget.installEventFilter(guard);
}

TextBox::TextBox(QWidget* parent, const Props& props) : Control(parent)
{
    applyCommon(*this, props);
    QWidget* editor;
    if (props.multiline) {
        lines_ = new QPlainTextEdit(this);
        new LinesGuard(*lines_);
        lines_->setPlainText(props.text);
        lines_->setTabChangesFocus(true);
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor = lines_;
    } else {
        line_ = new QLineEdit(this);
        // Masked before it holds any text: its accessible interface, made at
        // the first text, is chosen by the echo mode (Accessibility).
        if (!props.passwordChar.isNull()) {
            setProperty(PasswordCharStyle::passwordCharProperty, int(props.passwordChar.unicode()));
            line_->setStyle(passwordCharStyle());
            line_->setEchoMode(QLineEdit::Password);
        }
        line_->setText(props.text);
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

namespace {

// A text box is a frame around its editor, which takes the focus for it.
// QWidget::hasFocus() of Qt 6.4 is true for a widget whose focus proxy has
// the focus, so Qt reports the frame focused too, and Orca, looking for the
// focused object of a newly shown window, may take the frame (a nameless
// filler) for it: then it echoes the keys typed into a password box.
class TextBoxFrame : public QAccessibleWidget {
public:
    explicit TextBoxFrame(QWidget* box) : QAccessibleWidget(box) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

// A field that shows a mask instead of its text, presented as it is shown:
// Qt 6.4.2's line edit interface answers every question about a line, a
// word or a character of a masked field with nothing, so that a braille
// display shows a full password box as an empty one. Here
// the text is the mask, one character for each of the field's, and never
// the text itself.
class MaskedField : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedField(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? shown() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.passwordEdit = true;
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + int(field()->selectedText().size());
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int start, int end) override { field()->setSelection(start, end - start); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // One line of masks: every boundary but a character's takes the whole.
    // (QAccessibleTextInterface's own finds lines by the characters' places
    // on screen, which a mask does not tell.)
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset, offset + 1, start, end);
        return piece(0, characterCount(), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset - 1, offset, start, end);
        return piece(0, 0, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (boundary == QAccessible::CharBoundary)
            return piece(offset + 1, offset + 2, start, end);
        return piece(0, 0, start, end);
    }

private:
    // The masks from first to last, or nothing where that is not within the text.
    QString piece(int first, int last, int* start, int* end) const
    {
        if (first < 0 || last > characterCount() || first >= last) {
            *start = *end = -1;
            return {};
        }
        *start = first;
        *end = last;
        return text(first, last);
    }

    QLineEdit* field() const { return static_cast<QLineEdit*>(widget()); }
    QString shown() const { return desktop::masked(*field(), field()->text()); }
};

}  // namespace

QAccessibleInterface* accessibleTextBoxFrame(TextBox* box)
{
    return new TextBoxFrame(box);
}

QAccessibleInterface* accessibleMaskedField(QLineEdit* field)
{
    return new MaskedField(field);
}

}  // namespace Kordex::ui
