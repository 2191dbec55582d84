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
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace Kordex::test::userfilter {

using formcheck::Row;

inline const formcheck::RowFont IDFont = {"Microsoft Sans Serif", 14.25};
inline const formcheck::RowFont AddressFont = {"Microsoft Sans Serif", 9.75};

// Where a dialog's table puts the filter: the Name caption's location, the
// phone row's distance below it, the phone box's and the select-all button's
// heights.
struct FilterPlace {
    QPoint origin;
    int phoneRow;
    int phoneBoxHeight;
    int selectAllHeight;
};

// The filter's rows that the dialog adds before its own, as built and
// loaded, tab indexes counting down from firstTab.
inline std::vector<Row> criteriaRows(const FilterPlace& place, int firstTab)
{
    using namespace formcheck;
    const auto at = [&place](int x, int y, int width, int height) {
        return QRect(place.origin + QPoint(x, y), QSize(width, height));
    };
    const int tab = firstTab;
    return {
        checkRow("PhoneCheck", at(96, place.phoneRow + 8, 24, 16), tab),
        checkRow("AddressCheck", at(96, 104, 24, 16), tab - 1),
        checkRow("SurnameCheck", at(96, 56, 24, 16), tab - 2),
        checkRow("NameCheck", at(96, 8, 24, 16), tab - 3),
        checkRow("GroupMembershipCheck", at(736, 144, 24, 16), tab - 4),
        withTab(tab - 5, {"SelectAllGroupsButton", Kind::Button, "Select All Groups",
                          at(360, 272, 400, place.selectAllHeight)}),
        captionRow("label5", "Group Memberships:", at(360, 136, 400, 32), tab - 6),
        withTab(tab - 7, {"GroupsBox", Kind::CheckedListBox, "Group1|Group2|Group3", at(360, 176, 400, 79)}),
        checkRow("CardIDToCheck", at(736, 56, 24, 16), tab - 8),
        checkRow("CardIDFromCheck", at(520, 56, 24, 16), tab - 9),
        withTab(tab - 10, {"CardIDFormatSelector", Kind::ComboBox, "Exact|Interval", at(576, 8, 176, 21)}),
    };
}

// The filter's rows that the dialog adds after its own, as built and loaded
// (the load has captioned the exact ID); lastTab is the Name caption's.
inline std::vector<Row> fieldRows(const FilterPlace& place, int lastTab)
{
    using namespace formcheck;
    const auto at = [&place](int x, int y, int width, int height) {
        return QRect(place.origin + QPoint(x, y), QSize(width, height));
    };
    const int tab = lastTab;
    return {
        boxRow("IDToBox", at(568, 96, 192, 29), IDFont, tab + 12),
        boxRow("PhoneBox", at(152, place.phoneRow, 176, place.phoneBoxHeight), IDFont, tab + 9),
        boxRow("IDFromBox", at(360, 96, 184, 29), IDFont, tab + 8),
        boxRow("AddressBox", at(152, 96, 176, 80), AddressFont, tab + 7, Kind::MultilineTextBox),
        boxRow("SurnameBox", at(152, 48, 176, 31), EntryFont, tab + 6),
        boxRow("NameBox", at(152, 0, 176, 31), EntryFont, tab + 5),
        captionRow("ToLabel", "To:", at(568, 48, 192, 32), tab + 11),
        captionRow("FromLabel", "Exact User ID:", at(360, 48, 184, 32), tab + 10),
        captionRow("label4", "CardID:", at(360, 0, 400, 32), tab + 4),
        captionRow("label3", "Phone:", at(0, place.phoneRow, 120, 32), tab + 3),
        captionRow("label2", "Address:", at(0, 96, 120, 32), tab + 2),
        captionRow("label1", "Surname:", at(0, 48, 120, 32), tab + 1),
        captionRow("label11", "Name:", at(0, 0, 120, 32), tab),
    };
}

// A dialog's whole add order from its blocks of rows.
inline std::vector<Row> joined(std::initializer_list<std::vector<Row>> blocks)
{
    std::vector<Row> rows;
    for (const std::vector<Row>& block : blocks)
        rows.insert(rows.end(), block.begin(), block.end());
    return rows;
}

// The report box text for these lines, each ending in a line break.
inline QString reportOf(const QStringList& lines)
{
    QString text = formcheck::ReportHeader;
    for (const QString& line : lines)
        text += line + "\n";
    return text;
}

inline void clickControl(QWidget& form, const char* name)
{
    click(*child<QWidget>(form, name));
}

inline void typeIntoBox(QWidget& form, const char* box, const QString& text)
{
    type(*child<ui::TextBox>(form, box), text);
}

// Clicks on one item of a list.
inline void clickItem(QWidget& form, const char* list, int row)
{
    auto& box = *child<QListWidget>(form, list);
    click(*box.viewport(), box.visualItemRect(box.item(row)).center());
}

// Picks an entry of the card ID format selector with the arrow keys, as a
// user would; -1 is the state of a cleared choice, which only code reaches.
inline void chooseFormat(QWidget& form, int index)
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

// Ticks every check of the filter, the upper card ID bound's once the
// interval format shows it, so that every box of the filter is enabled.
inline void enableEveryFilterBox(QWidget& form)
{
    for (const char* check :
         {"NameCheck", "SurnameCheck", "AddressCheck", "PhoneCheck", "CardIDFromCheck", "GroupMembershipCheck"})
        clickControl(form, check);
    chooseFormat(form, 1);
    clickControl(form, "CardIDToCheck");
}

// Clicks the confirm button while a probe answers the boxes; returns them.
inline std::vector<MessageBoxRecord> confirmAnswering(QWidget& form, const QStringList& answers)
{
    MessageBoxProbe probe(answers);
    clickControl(form, "ConfirmationButton");
    return probe.seen();
}

// The status line text once the pointer has come to rest on the control.
inline QString helpOf(QWidget& form, const char* name)
{
    // A hover needs a fresh entry of the pointer.
    movePointerOff(form);
    QWidget& control = *child<QWidget>(form, name);
    EXPECT_TRUE(hover(control)) << name;
    return child<ui::Label>(form, "StatusBar")->text();
}

}  // namespace Kordex::test::userfilter
