#include "ui/MessageBox.h"

#include "desktop/WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

namespace Kordex::ui {

namespace {
// A Yes/No question must be answered: Qt lets Escape and the close box pick
// No, so both are refused here.
class Box : public QMessageBox {
public:
    Box(QWidget* owner, bool mustAnswer) : QMessageBox(owner), mustAnswer_(mustAnswer) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (mustAnswer_ && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (mustAnswer_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool mustAnswer_;
};

QMessageBox::Icon qtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case MessageBoxIcon::Question:
        return QMessageBox::Question;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    case MessageBoxIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}
}  // namespace

DialogResult MessageBox::Show(const QString& text, const QString& caption, MessageBoxButtons buttons,
                              MessageBoxIcon icon)
{
    const bool yesNo = buttons == MessageBoxButtons::YesNo;
    // Right after a box, the window system has not yet handed the activation
    // back (QApplication::activeWindow() is null then, seen with Qt 6.4.2 on
    // the offscreen platform): a box shown meanwhile belongs to the window it
    // goes to.
    static QPointer<QWidget> handedBackTo;
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner && handedBackTo && handedBackTo->isVisible())
        owner = handedBackTo;
    Box box(owner, yesNo);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(caption);
    box.setIcon(qtIcon(icon));
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int answer = box.exec();
    // Not where the user went to another program meanwhile: its keyboard.
    if (owner && owner->isVisible() && !desktop::keyboardHeldByAnotherProgram()) {
        owner->activateWindow();
        handedBackTo = owner;
    }
    switch (answer) {
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    default:
        return DialogResult::OK;
    }
}

}  // namespace Kordex::ui
