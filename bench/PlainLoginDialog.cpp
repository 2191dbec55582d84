// The baseline of the start-up benchmark: a plain Qt dialog of the login
// dialog's size and controls, reporting like kordex does under
// KORDEX_REPORT_SHOWN once its first frame is drawn.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

class ShownReporter : public QObject {
public:
    explicit ShownReporter(QDialog& dialog) : dialog_(dialog) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == dialog_.windowHandle() && dialog_.windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::puts("shown plain dialog");
                    std::fflush(stdout);
                    dialog_.reject();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QDialog& dialog_;
};

QFont font(double points, bool underline)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Plain login"));
    dialog.resize(456, 173);

    auto* heading = new QLabel(QStringLiteral("Enter Administrator Password:"), &dialog);
    heading->setGeometry(28, 16, 400, 32);
    heading->setFont(font(14.25, false));
    auto* caption = new QLabel(QStringLiteral("Password:"), &dialog);
    caption->setGeometry(28, 64, 184, 32);
    caption->setFont(font(12, true));
    auto* password = new QLineEdit(&dialog);
    password->setGeometry(236, 64, 192, 31);
    password->setFont(font(15.75, false));
    password->setEchoMode(QLineEdit::Password);
    auto* login = new QPushButton(QStringLiteral("Login"), &dialog);
    login->setGeometry(123, 112, 90, 40);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(236, 112, 90, 40);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    std::unique_ptr<ShownReporter> reporter;
    if (qEnvironmentVariableIsSet("KORDEX_REPORT_SHOWN"))
        reporter = std::make_unique<ShownReporter>(dialog);
    dialog.exec();
    return 0;
}
