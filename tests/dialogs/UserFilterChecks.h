#pragma once

// Helpers shared by the tests of the two query dialogs and of the user filter
// they carry: acting in a dialog and the user's ways of setting the criteria.
// Opening a dialog and checking its control table are in FormCheck.h.

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace Kordex::test::userfilter {

// The report box text for these lines, each ending in a line break.
inline QString Report(const QStringList& lines)
{
    QString text = formcheck::ReportHeader;
    for (const QString& line : lines)
        text += line + "\n";
    return text;
}

inline void ClickControl(QWidget& form, const char* name)
{
    click(*child<QWidget>(form, name));
}

inline void TypeInto(QWidget& form, const char* box, const QString& text)
{
    type(*child<ui::TextBox>(form, box), text);
}

// Clicks on one item of a list.
inline void ClickItem(QWidget& form, const char* list, int row)
{
    auto& box = *child<QListWidget>(form, list);
    click(*box.viewport(), box.visualItemRect(box.item(row)).center());
}

// Picks an entry of the card ID format selector with the arrow keys, as a
// user would; -1 is the state of a cleared choice, which only code reaches.
inline void ChooseFormat(QWidget& form, int index)
{
    auto& selector = *child<ui::ComboBox>(form, "CardIDFormatSelector");
    if (index == -1) {
        selector.setSelectedIndex(-1);
        return;
    }
    click(selector, {8, selector.height() / 2});
    for (int presses = 0; presses < 4 && selector.selectedIndex() != index; ++presses)
        key(selector.selectedIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(selector.selectedIndex(), index);
}

// Clicks the confirm button while a probe answers the boxes; returns them.
inline std::vector<MessageBoxRecord> Confirm(QWidget& form, const QStringList& answers)
{
    MessageBoxProbe probe(answers);
    ClickControl(form, "ConfirmationButton");
    return probe.seen();
}

// The status line text once the pointer has come to rest on the control.
inline QString HelpOf(QWidget& form, const char* name)
{
    // A hover needs a fresh entry of the pointer.
    movePointerOff(form);
    QWidget& control = *child<QWidget>(form, name);
    EXPECT_TRUE(hover(control)) << name;
    return child<ui::Label>(form, "StatusBar")->text();
}

}  // namespace Kordex::test::userfilter
