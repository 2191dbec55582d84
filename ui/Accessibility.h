#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Kordex::ui {

class Label;

// What assistive technology learns of a form's controls: an input control is
// named by its caption label, and a control with hover help is described by
// the text its hover handler writes into the status line. Both come from the
// form's own rows and help texts, so nothing is written twice.
namespace Accessibility {

// The object a screen reader meets for control: a text box's editor, which
// takes the focus for it, or else the control itself.
QWidget& targetOf(QWidget& control);

// Names control after caption's text, now and whenever that text changes,
// followed by part where the control sets that part of what the caption
// names; ties the two by the label relation.
void nameAfter(QWidget& control, Label& caption, const QString& part = {});

// Makes help, the text that the control's hover handler writes into the
// status line in the form's current state, the source of the control's
// description. It is read when the window is shown and on every refresh.
void describeBy(QWidget& control, std::function<QString()> help);

// Brings the description of every described control in the window of
// control up to date: the window is about to be shown.
void refreshDescriptions(QWidget& control);

// Brings the description of control up to date: the state that its help
// text depends on has just changed.
void refreshDescription(QWidget& control);

// Gives combo boxes an accessible name of their own (Qt's combo box on Linux
// reports its current text as its name) and forms the role of a window or,
// when modal, of a dialog.
void serveInterfaces();

}  // namespace Accessibility

}  // namespace Kordex::ui
