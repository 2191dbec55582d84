#include "app/Startup.h"

#include "app/PasswordForm.h"
#include "desktop/WindowIcon.h"
#include "mainwindow/Main.h"
#include "ui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace Kordex {

namespace {

// With KORDEX_REPORT_SHOWN set, the start-up benchmark learns when the login
// dialog is on screen: one line on standard output once its first frame is
// drawn, then the dialog closes as if cancelled and the program ends.
class ShownReporter : public QObject {
public:
    explicit ShownReporter(ui::FormBase& form) : form_(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == form_.windowHandle() && form_.windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            // Queued, so that the frame is painted before the line goes out.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::puts("shown PasswordForm");
                    std::fflush(stdout);
                    form_.Close();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    ui::FormBase& form_;
};

bool LogIn()
{
    PasswordForm login;
    std::unique_ptr<ShownReporter> reporter;
    if (qEnvironmentVariableIsSet("KORDEX_REPORT_SHOWN"))
        reporter = std::make_unique<ShownReporter>(login);
    return login.ShowDialog() == ui::DialogResult::OK;
}

}  // namespace

void PrepareApplication(QApplication& app)
{
    ui::initializeApplication(app);
    QApplication::setOrganizationName(QStringLiteral("Kordex"));
    QApplication::setApplicationName(QStringLiteral("Kordex"));
    // Wayland desktops match windows to the menu entry by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kordex.Kordex"));
    // Where a window manager or task bar does not match windows to the menu
    // entry, each window shows the icon it carries itself (_NET_WM_ICON).
    QApplication::setWindowIcon(desktop::iconFromImages(QStringLiteral(":/kordex/icon")));
}

int LogInAndRun()
{
    if (LogIn()) {
        Main mainForm;
        ui::Run(mainForm);
    }
    return 0;
}

}  // namespace Kordex
