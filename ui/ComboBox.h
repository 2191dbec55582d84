#pragma once

#include "ui/Control.h"

#include <QComboBox>

class QAccessibleInterface;

namespace Kordex::ui {

// Drop-down list with an editable text field that shows the initial Text
// until an entry is chosen. Typed text never becomes an entry; typing over a
// chosen entry leaves none chosen.
class ComboBox : public Control<QComboBox, ComboBox> {
    Q_OBJECT
public:
    ComboBox(QWidget* parent, const Props& props);

    int selectedIndex() const;
    // -1 clears the choice and empties the text field; 0 to count()-1 chooses
    // that entry. Every change raises SelectedIndexChanged before returning.
    void setSelectedIndex(int index);
    QString text() const;

signals:
    void SelectedIndexChanged();
    void MouseHover();
    void MouseLeave();

private:
    void leaveEntryForTypedText(const QString& typed);
};

// The interface assistive technology meets for combo: named by its own
// accessible name, its current text its value.
QAccessibleInterface* accessibleComboBox(ComboBox* combo);

}  // namespace Kordex::ui
