#include "ui/Application.h"

#include "desktop/WindowSystem.h"
#include "ui/Control.h"
#include "ui/Form.h"

#include <QApplication>
#include <QEventLoop>

namespace Kordex::ui {

void initializeApplication(QApplication& app)
{
    // One look on every desktop. Message boxes are no form's: they take the
    // home platform's default font unless the desktop gives its own, as a
    // plain Qt message box does.
    app.setStyle(QStringLiteral("Fusion"));
    app.setFont(tableFont(DefaultFont));
    // Closing a dialog must not end the program; only the main form does.
    app.setQuitOnLastWindowClosed(false);
    desktop::askAhead();
}

void Run(FormBase& mainForm)
{
    QEventLoop loop;
    QObject::connect(&mainForm, &FormBase::Closed, &loop, &QEventLoop::quit);
    mainForm.Show();
    if (mainForm.isVisible())
        loop.exec();
}

}  // namespace Kordex::ui
