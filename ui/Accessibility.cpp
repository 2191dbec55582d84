#include "ui/Accessibility.h"

#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Label.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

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
        QWidget& target = TargetOf(control_);
        if (target.accessibleDescription() != text)
            target.setAccessibleDescription(text);
    }

private:
    QWidget& control_;
    std::function<QString()> help_;
};

// Qt's own combo box interface less the Linux rule that names a combo box by
// its current text: the name is the accessible name, the text its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// Forms are plain widgets to Qt, which would present them as fillers; a
// screen reader announces a modal form as a dialog, any other as a window.
class FormWindow : public QAccessibleWidget {
public:
    explicit FormWindow(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        return widget()->windowModality() == Qt::NonModal ? QAccessible::Window : QAccessible::Dialog;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(ComboBox::staticMetaObject.className()))
        return new NamedComboBox(static_cast<QComboBox*>(object));
    if (className == QLatin1String(FormBase::staticMetaObject.className()))
        return new FormWindow(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

QWidget& TargetOf(QWidget& control)
{
    return control.focusProxy() ? *control.focusProxy() : control;
}

void NameAfter(QWidget& control, Label& caption)
{
    TargetOf(control).setAccessibleName(caption.text());
    QObject::connect(&caption, &Label::TextChanged, &control,
                     [&control, &caption] { TargetOf(control).setAccessibleName(caption.text()); });
}

void DescribeBy(QWidget& control, std::function<QString()> help)
{
    new HoverHelp(control, std::move(help));
}

void RefreshDescriptions(QWidget& control)
{
    for (const HoverHelp* help : control.window()->findChildren<HoverHelp*>())
        help->refresh();
}

void RefreshDescription(QWidget& control)
{
    for (const HoverHelp* help : control.findChildren<HoverHelp*>(Qt::FindDirectChildrenOnly))
        help->refresh();
}

void ServeInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

}  // namespace Kordex::ui::Accessibility

#include "Accessibility.moc"
