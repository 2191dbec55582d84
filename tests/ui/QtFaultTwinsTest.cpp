// Plain Qt driven into each fault that the layer works around, with no class
// of the layer's in sight. Each case asserts that the fault is still there in
// the Qt it runs on (or gone, where a later Qt is known to have mended it), so
// that a Qt which mends it fails the case, and the failure names the
// work-around that may then go. The twins of the window system, real X input
// and the accessibility bus are in tests/desktop/QtFaultTwinsTest.cpp.

#include "tests/support/Probe.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace Kordex {
namespace {

using test::waitFor;

// A shown, active window to hold the widgets of one case.
class PlainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));
    }

    template <typename W, typename... Args>
    W* add(Args&&... args)
    {
        auto* widget = new W(std::forward<Args>(args)..., &window);
        widget->show();
        return widget;
    }

    QWidget window;
};

using QtFaultTwins = PlainWindow;

TEST_F(QtFaultTwins, DateEditHasTheSameAccessibleValueForEveryDate)
{
    auto* date = add<QDateEdit>(QDate(2024, 3, 1));
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(date)->valueInterface();
    ASSERT_NE(value, nullptr);
    const QVariant first = value->currentValue();
    date->setDate(QDate(2024, 3, 2));
    EXPECT_EQ(value->currentValue(), first)
        << "Qt " << qVersion() << " gives a date edit a value of its own: "
        << "ui/DateTimePicker.h, the property \"value\" (dayNumber), may go";
}

TEST_F(QtFaultTwins, DateEditIsNotEditableToAssistiveTechnology)
{
    auto* date = add<QDateEdit>(QDate(2024, 3, 1));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(date)->state().editable)
        << "Qt " << qVersion() << " reports a date edit editable: "
        << "ui/DateTimePicker.cpp, DatePicker::state, may go";
}

TEST_F(QtFaultTwins, DateEditOpensNoCalendarByKey)
{
    auto* date = add<QDateEdit>(QDate(2024, 3, 1));
    date->setCalendarPopup(true);
    date->setFocus();
    ASSERT_TRUE(waitFor([&] { return date->hasFocus(); }));
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(date, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_FALSE(date->calendarWidget()->isVisible())
        << "Qt " << qVersion() << " opens a date edit's calendar by key: "
        << "ui/DateTimePicker.cpp, DateTimePicker::keyPressEvent and openCalendar, may go";
}

TEST_F(QtFaultTwins, ComboBoxIsNamedByItsCurrentText)
{
    auto* combo = add<QComboBox>();
    combo->addItems({"Alle Türen", "Haupteingang"});
    auto* caption = add<QLabel>("Door:");
    caption->setBuddy(combo);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Name), QString("Alle Türen"))
        << "Qt " << qVersion() << " names a combo box by its caption: "
        << "ui/ComboBox.cpp, NamedComboBox, may go";
}

TEST_F(QtFaultTwins, TopLevelWidgetIsAClient)
{
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Client)
        << "Qt " << qVersion() << " presents a top-level widget as a window: "
        << "ui/Form.cpp, FormWindow, may go";
}

TEST_F(QtFaultTwins, AFrameWhoseFocusProxyHasTheFocusIsReportedFocused)
{
    auto* frame = add<QWidget>();
    auto* editor = new QLineEdit(frame);
    frame->setFocusPolicy(Qt::StrongFocus);
    frame->setFocusProxy(editor);
    editor->show();
    editor->setFocus();
    ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); }));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(frame)->state().focused)
        << "Qt " << qVersion() << " no longer reports a focus proxy's widget focused: "
        << "ui/TextBox.cpp, TextBoxFrame, may go";
}

TEST_F(QtFaultTwins, ListItemsTickedOnlyByCodeAreNotCheckable)
{
    auto* list = add<QListWidget>();
    auto* item = new QListWidgetItem("Montag", list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    const QAccessible::State state = QAccessible::queryAccessibleInterface(list)->child(0)->state();
    EXPECT_FALSE(state.checkable && state.checked)
        << "Qt " << qVersion() << " reports a ticked list item checked: "
        << "ui/ListBox.cpp, ListEntry, may go";
}

TEST_F(QtFaultTwins, PushButtonCannotWrapItsLabel)
{
    EXPECT_EQ(QPushButton::staticMetaObject.indexOfProperty("wordWrap"), -1)
        << "Qt " << qVersion() << " wraps a push button's label: ui/Button.cpp, Button::paintEvent, may go";
}

TEST_F(QtFaultTwins, LabelTellsNoOneOfANewText)
{
    const QMetaObject& label = QLabel::staticMetaObject;
    bool textSignal = false;
    for (int i = 0; i < label.methodCount(); ++i)
        textSignal = textSignal || (label.method(i).methodType() == QMetaMethod::Signal &&
                                    label.method(i).name().startsWith("text"));
    EXPECT_FALSE(textSignal) << "Qt " << qVersion() << " signals a label's new text: "
                             << "ui/Label.h, Label::setCaptionText, may go";
}

TEST_F(QtFaultTwins, AnIconOfAFileLoadsEveryImagePlugin)
{
    QTemporaryDir folder;
    const QString image = folder.filePath("icon.png");
    // Written as bytes: Qt's own image writer would load the plugins first.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
    file.close();
    const auto jpegLoaded = [] {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqjpeg");
    };
    ASSERT_FALSE(jpegLoaded()) << "something loaded the JPEG plugin before";
    QIcon icon;
    icon.addFile(image);
    ASSERT_FALSE(icon.pixmap(16).isNull());
    EXPECT_TRUE(jpegLoaded()) << "Qt " << qVersion() << " reads a PNG icon without every image plugin: "
                              << "desktop/WindowIcon.cpp, iconFromImages's QImageReader, may go";
}

// Right after a message box has gone, the offscreen platform has not yet
// handed the activation back: no window is active.
TEST_F(QtFaultTwins, NoWindowIsActiveRightAfterAMessageBox)
{
    bool answered = false;
    QWidget* activeAfter = &window;
    QTimer::singleShot(0, &window, [&] {
        auto box = std::make_unique<QMessageBox>(QMessageBox::Information, "Kordex", "Gespeichert.", QMessageBox::Ok,
                                                 &window);
        QTimer::singleShot(0, box.get(), [&box] { QTest::keyClick(box.get(), Qt::Key_Return); });
        box->exec();
        box.reset();
        activeAfter = QApplication::activeWindow();
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(activeAfter, nullptr) << "Qt " << qVersion() << " hands the activation back at once: "
                                    << "ui/MessageBox.cpp, MessageBox::Show's handedBackTo, may go";
}

TEST_F(QtFaultTwins, NoWindowStateTellsOfATile)
{
    const QMetaEnum states = QMetaEnum::fromType<Qt::WindowState>();
    bool tiled = false;
    for (int i = 0; i < states.keyCount(); ++i)
        tiled = tiled || QByteArray(states.key(i)).contains("Tiled");
    EXPECT_FALSE(tiled) << "Qt " << qVersion() << " tells of a tiled window: "
                        << "desktop/WindowPolicy.cpp, WindowPolicy::noteSizeByTiler's guess, may go";
}

}  // namespace
}  // namespace Kordex
