#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Kordex::ui {

class Label;

// What assistive technology learns of a form's controls: an input control is
// named by its caption label, and a control with hover help is described by
// the text its hover handler writes into the status line. Both come from the
// form's own rows and handlers, so nothing is written twice.
namespace Accessibility {

// The object a screen reader meets for control: a text box's editor, which
// takes the focus for it, or else the control itself.
QWidget& TargetOf(QWidget& control);

// Names control after caption's text, now and whenever that text changes,
// followed by part where the control sets that part of what the caption
// names; ties the two by the label relation.
void NameAfter(QWidget& control, Label& caption, const QString& part = {});

// Makes showHelp, the control's hover handler bound to it, the source of the
// control's description.
void DescribeBy(QWidget& control, std::function<void()> showHelp);

// Brings the description of every described control in the window of
// control up to date: a handler may have changed what a hover text depends on.
void RefreshDescriptions(QWidget& control);

// For the status lines: true when a description is being taken, in which
// case the text goes into it and is not shown.
bool TakeHelpText(const QString& text);

// Gives combo boxes an accessible name of their own (Qt's combo box on Linux
// reports its current text as its name) and forms the role of a window or,
// when modal, of a dialog.
void ServeInterfaces();

}  // namespace Accessibility

}  // namespace Kordex::ui
