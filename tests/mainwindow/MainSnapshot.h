#pragma once

#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <QWidget>

#include <map>
#include <tuple>

namespace Kordex::test {

using Snapshot = std::map<QString, std::tuple<QString, bool, int>>;

// Text, enabled state and selection of every named control but the status
// line, which follows the pointer.
inline Snapshot snapshotOf(QWidget& window)
{
    Snapshot snapshot;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith("qt_") || name == "StatusBar")
            continue;
        QString text;
        int selected = -2;
        if (auto* label = qobject_cast<ui::Label*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<ui::Button*>(widget))
            text = button->text();
        else if (auto* box = qobject_cast<ui::TextBox*>(widget))
            text = box->text();
        else if (auto* combo = qobject_cast<ui::ComboBox*>(widget)) {
            text = combo->text();
            selected = combo->selectedIndex();
        }
        snapshot[name] = {text, widget->isEnabled(), selected};
    }
    return snapshot;
}

}  // namespace Kordex::test
