#include "ui/Behaviours.h"

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/Label.h"

namespace Kordex::ui {

void toggleSelectAll(Button& button, CheckedListBox& list, const char* selectWording, const char* deselectWording)
{
    const bool selecting = button.text() == QString::fromUtf8(selectWording);
    for (int i = 0; i < list.count(); ++i)
        list.setItemChecked(i, selecting);
    button.setText(QString::fromUtf8(selecting ? deselectWording : selectWording));
}

void followCheck(const CheckBox& check, std::initializer_list<QWidget*> targets)
{
    for (QWidget* target : targets)
        target->setEnabled(check.isChecked());
}

QString helpFrom(const QObject& control, std::initializer_list<Help> table)
{
    for (const Help& entry : table)
        if (entry.control == &control)
            return QString::fromUtf8(entry.text);
    return {};
}

void showHelp(Label& statusBar, const QString& help)
{
    if (!help.isNull())
        statusBar.setText(help);
}

}  // namespace Kordex::ui
