#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <initializer_list>

class QWidget;

namespace Kordex::ui {

class Button;
class CheckBox;
class CheckedListBox;
class Label;

// Select-all button: the button's own text decides. The exact select wording
// checks every item and switches to the deselect wording; any other text
// clears every item and switches back to the select wording.
void toggleSelectAll(Button& button, CheckedListBox& list, const char* selectWording,
                     const char* deselectWording);

// Enabling check box: every target, in order, follows the box's Checked state.
void followCheck(const CheckBox& check, std::initializer_list<QWidget*> targets);

// The hover text of every enabling check box.
inline constexpr const char* CheckBoxHelp = "Check this box to activate this control.";

// One line of a form's help table.
struct Help {
    const QObject* control;
    const char* text;
};

// The text of the first entry whose control is control; null for any other.
QString helpFrom(const QObject& control, std::initializer_list<Help> table);

// What a hover handler does: writes help into the status line. A null help,
// for a control the table does not list, leaves the line unchanged.
void showHelp(Label& statusBar, const QString& help);

}  // namespace Kordex::ui
