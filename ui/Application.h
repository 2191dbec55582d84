#pragma once

class QApplication;

namespace Kordex::ui {

class FormBase;

// Installs what every window relies on: the default font and the style.
// Called once, right after the QApplication exists.
void initializeApplication(QApplication& app);

// Shows the main form and runs the event loop until it is closed.
void Run(FormBase& mainForm);

}  // namespace Kordex::ui
