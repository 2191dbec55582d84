#pragma once

class QApplication;

namespace Kordex::ui {

class FormBase;

// Maps the font families the forms name to installed faces; idempotent.
void MapFontFamilies();

// Installs what every window relies on: the font family map, the default
// font and the style. Called once, right after the QApplication exists.
void InitializeApplication(QApplication& app);

// Shows the main form and runs the event loop until it is closed.
void Run(FormBase& mainForm);

}  // namespace Kordex::ui
