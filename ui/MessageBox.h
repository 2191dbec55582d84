#pragma once

#include "ui/Form.h"

#include <QString>

namespace Kordex::ui {

enum class MessageBoxButtons { OK, YesNo };
enum class MessageBoxIcon { Warning, Question, Information, Error };

// Modal message box owned by the active window. OK: OK, Enter, Escape and the
// close box answer OK. YesNo: Yes comes first and is preselected; Escape and
// the close box do nothing. Texts are shown as plain text, line breaks kept.
struct MessageBox {
    static DialogResult Show(const QString& text, const QString& caption, MessageBoxButtons buttons,
                             MessageBoxIcon icon);
};

}  // namespace Kordex::ui
