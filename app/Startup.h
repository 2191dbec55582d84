#pragma once

class QApplication;

namespace Kordex {

// Installs the ui layer and names the application, which also decides where
// the administrator password is kept. Called right after the QApplication
// exists.
void PrepareApplication(QApplication& app);

// The whole run: the login dialog, then, after a successful login only, the
// main window until it is closed. Returns the exit code, 0 on every path.
int LogInAndRun();

}  // namespace Kordex
