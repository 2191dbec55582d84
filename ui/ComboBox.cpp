#include "ui/ComboBox.h"

#include "ui/Accessibility.h"
#include "ui/TextBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

#include <algorithm>

namespace Kordex::ui {

namespace {
// Sorting compares letters without their marks and case, so the dotted
// capital İ sorts as I whatever the locale.
QString sortKey(const QString& text)
{
    QString key;
    for (const QChar c : text.normalized(QString::NormalizationForm_KD))
        if (!c.isMark())
            key.append(c);
    return key.toCaseFolded();
}
}  // namespace

ComboBox::ComboBox(QWidget* parent, const Props& props) : Control(parent)
{
    Accessibility::serveInterfaces();
    applyCommon(*this, props);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    QStringList items = props.items;
    if (props.sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const QString& a, const QString& b) { return sortKey(a) < sortKey(b); });
    addItems(items);
    // Adding items selects the first one; the field shows the initial Text.
    setCurrentIndex(-1);
    lineEdit()->setText(props.text);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::SelectedIndexChanged);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::leaveEntryForTypedText);
    // The combo box takes the keys and hands them to its field.
    guardLinePaste(*lineEdit(), *this, LinePaste::FirstLine);
}

void ComboBox::leaveEntryForTypedText(const QString& typed)
{
    // Text the user types that is not the chosen entry's leaves no entry
    // chosen; the field keeps what was typed.
    if (currentIndex() == -1 || typed == itemText(currentIndex()))
        return;
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1);
    lineEdit()->setText(typed);
    lineEdit()->setCursorPosition(cursor);
}

int ComboBox::selectedIndex() const
{
    return currentIndex();
}

void ComboBox::setSelectedIndex(int index)
{
    Q_ASSERT_X(index >= -1 && index < count(), "ComboBox::setSelectedIndex", "index out of range");
    if (index < -1 || index >= count())
        return;
    setCurrentIndex(index);
    if (index == -1)
        lineEdit()->clear();
}

QString ComboBox::text() const
{
    return lineEdit()->text();
}

namespace {

// Qt's own combo box interface less the Unix rule that names a combo box by
// its current text (QAccessibleComboBox::text in Qt 6.4.2, still so in later
// releases): the name is the accessible name, the text its value.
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

}  // namespace

QAccessibleInterface* accessibleComboBox(ComboBox* combo)
{
    return new NamedComboBox(combo);
}

}  // namespace Kordex::ui
