#include "ui/Accessibility.h"

#include "desktop/AccessibilityEvents.h"
#include "ui/CalendarAccessible.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <utility>

namespace Kordex::ui::Accessibility {

namespace {

// A control's help text, kept beside the control and read on request.
class HoverHelp : public QObject {
    Q_OBJECT
public:
    HoverHelp(QWidget& control, std::function<QString()> help)
        : QObject(&control), control_(control), help_(std::move(help))
    {
    }

    void refresh() const
    {
        const QString text = help_();
        QWidget& target = targetOf(control_);
        if (target.accessibleDescription() != text)
            target.setAccessibleDescription(text);
    }

private:
    QWidget& control_;
    std::function<QString()> help_;
};

bool isStatusLine(const QObject& object)
{
    return object.objectName() == QLatin1String("StatusBar");
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(ComboBox::staticMetaObject.className()))
        return accessibleComboBox(static_cast<ComboBox*>(object));
    if (className == QLatin1String(FormBase::staticMetaObject.className()))
        return accessibleForm(static_cast<FormBase*>(object));
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return accessibleTextBoxFrame(static_cast<TextBox*>(object));
    if (className == QLatin1String(DateTimePicker::staticMetaObject.className()))
        return accessibleDatePicker(static_cast<DateTimePicker*>(object));
    if (className == QLatin1String(CheckedListBox::staticMetaObject.className())
        || className == QLatin1String(ListBox::staticMetaObject.className()))
        return accessibleItemList(static_cast<QListWidget*>(object));
    if (className == QLatin1String(Label::staticMetaObject.className()) && isStatusLine(*object))
        return accessibleStatusLine(static_cast<Label*>(object));
    // A password box is masked before its interface is first asked for (TextBox).
    if (className == QLatin1String("QLineEdit") && static_cast<QLineEdit*>(object)->echoMode() != QLineEdit::Normal)
        return accessibleMaskedField(static_cast<QLineEdit*>(object));
    if (className == QLatin1String(Panel::staticMetaObject.className()))
        return accessiblePanel(static_cast<Panel*>(object));
    return CalendarAccessible::interfaceFor(object);
}

}  // namespace

QWidget& targetOf(QWidget& control)
{
    return control.focusProxy() ? *control.focusProxy() : control;
}

void nameAfter(QWidget& control, Label& caption, const QString& part)
{
    // The buddy gives the accessible label relation (label-for on the
    // caption, labelled-by on a control beside it), so that a screen reader
    // reads the caption with its control and not as loose text. The captions
    // carry no '&', so no mnemonic and no shortcut comes with it.
    // A check box is read by its name alone, in speech and in braille, so
    // a caption over a check box and the control it enables goes to the
    // control.
    QWidget& target = targetOf(control);
    const bool checkBox = qobject_cast<CheckBox*>(&control);
    if (part.isEmpty() && (!caption.buddy() || (qobject_cast<CheckBox*>(caption.buddy()) && !checkBox)))
        caption.setBuddy(&target);
    const auto name = [&caption, part] { return part.isEmpty() ? caption.text() : caption.text() + u' ' + part; };
    // Qt relates a control only to the labels beside it whose buddy it is,
    // and a label has one buddy: a caption over several controls is related
    // to the first alone, an editor inside its frame to none. A screen
    // reader builds a braille line from the related label (Orca: a list's,
    // a spin box's), and prefers it to the name. Where the caption cannot
    // be that label, a label that is never shown stands in, with the whole
    // name the control has: beside the control, where Qt looks, or inside a
    // list, whose interface (ItemList) looks there, so that a form holds no
    // more than its rows.
    const bool related = caption.buddy() == &target && caption.parentWidget() == target.parentWidget();
    QWidget* standInPlace = qobject_cast<QListWidget*>(&target) ? &target : target.parentWidget();
    if (!related && !checkBox && standInPlace) {
        auto* standIn = new QLabel(name(), standInPlace);
        standIn->setTextFormat(Qt::PlainText);
        standIn->setBuddy(&target);
        standIn->hide();
        QObject::connect(&caption, &Label::TextChanged, standIn, [standIn, name] { standIn->setText(name()); });
    }
    // A button keeps its caption as its name: the label tells what it sets.
    if (qobject_cast<QAbstractButton*>(&control) && !qobject_cast<CheckBox*>(&control))
        return;
    const auto rename = [&control, name] { targetOf(control).setAccessibleName(name()); };
    rename();
    QObject::connect(&caption, &Label::TextChanged, &control, rename);
}

void describeBy(QWidget& control, std::function<QString()> help)
{
    new HoverHelp(control, std::move(help));
}

void refreshDescriptions(QWidget& control)
{
    for (const HoverHelp* help : control.window()->findChildren<HoverHelp*>())
        help->refresh();
}

void refreshDescription(QWidget& control)
{
    for (const HoverHelp* help : control.findChildren<HoverHelp*>(Qt::FindDirectChildrenOnly))
        help->refresh();
}

void serveInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        desktop::mendAccessibilityEvents(
            [](const QListWidget& list) {
                return qobject_cast<const ListBox*>(&list) || qobject_cast<const CheckedListBox*>(&list);
            },
            &CalendarAccessible::mendedEvent);
        return true;
    }();
    (void)installed;
}

}  // namespace Kordex::ui::Accessibility

#include "Accessibility.moc"
