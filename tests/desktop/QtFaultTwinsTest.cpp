// Plain Qt on a real X server driven into each fault that the layer works
// around there (the window system, the accessibility bridge), with no class of
// the layer's in sight. Each case asserts that the fault is still there in the
// Qt it runs on, so that a Qt which mends it fails the case, and the failure
// names the work-around that may then go. The offscreen twins are in
// tests/ui/QtFaultTwinsTest.cpp.

#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVersionNumber>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include <vector>

namespace Kordex {
namespace {

using test::waitFor;

// The accessibility events Qt sends while it lives; they go on to the bridge.
class EventLog {
public:
    EventLog()
    {
        log() = this;
        before_ = QAccessible::installUpdateHandler(&record);
    }
    ~EventLog()
    {
        QAccessible::installUpdateHandler(before_);
        log() = nullptr;
    }

    struct Event {
        QAccessible::Event type;
        QObject* object;
        int child;
        QStringList texts;
    };
    std::vector<Event> events;

private:
    static EventLog*& log()
    {
        static EventLog* current = nullptr;
        return current;
    }
    static void record(QAccessibleEvent* event)
    {
        QStringList texts;
        if (event->type() == QAccessible::TextInserted)
            texts << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        else if (event->type() == QAccessible::TextRemoved)
            texts << static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        else if (event->type() == QAccessible::TextUpdated)
            texts << static_cast<QAccessibleTextUpdateEvent*>(event)->textRemoved()
                  << static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        log()->events.push_back({event->type(), event->object(), event->child(), texts});
        const QAccessible::UpdateHandler mine = QAccessible::installUpdateHandler(log()->before_);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(mine);
    }
    QAccessible::UpdateHandler before_ = nullptr;
};

// A shown, active window to hold the widgets of one case.
class QtFaultTwins : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }, 10000));
    }

    template <typename W>
    W* add(QPoint at)
    {
        auto* widget = new W(&window);
        widget->move(at);
        widget->show();
        return widget;
    }

    // The bridge comes up once the program has reached the accessibility bus.
    static bool accessibilityActive()
    {
        return waitFor([] { return QAccessible::isActive(); }, 10000);
    }

    QWidget window;
};

TEST_F(QtFaultTwins, PasswordFieldTextEventsCarryTheRealCharacters)
{
    if (!accessibilityActive())
        GTEST_SKIP() << "no accessibility bus on this desktop (run it with --accessibility)";
    auto* field = add<QLineEdit>({8, 8});
    field->setEchoMode(QLineEdit::Password);
    test::x11::movePointer(*field, {8, 8});
    test::x11::clickButton(1);
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    EventLog log;
    test::x11::typeText(QStringLiteral("Geheim"));
    ASSERT_TRUE(waitFor([&] { return field->text() == QLatin1String("Geheim"); }));
    bool carried = false;
    for (const EventLog::Event& event : log.events)
        for (const QString& text : event.texts)
            carried = carried || text.contains(u'G');
    EXPECT_TRUE(carried) << "Qt " << qVersion() << " masks a password field's text events: "
                         << "desktop/AccessibilityEvents.cpp, sentMasked, may go";
}

TEST_F(QtFaultTwins, ATickedListItemReportsNoStateChange)
{
    if (!accessibilityActive())
        GTEST_SKIP() << "no accessibility bus on this desktop (run it with --accessibility)";
    auto* list = add<QListWidget>({8, 8});
    auto* item = new QListWidgetItem(QStringLiteral("Montag"), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    ASSERT_NE(QAccessible::queryAccessibleInterface(list)->child(0), nullptr);
    EventLog log;
    item->setCheckState(Qt::Checked);
    QApplication::processEvents();
    bool anyEvent = false;
    bool stateChanged = false;
    for (const EventLog::Event& event : log.events) {
        anyEvent = true;
        stateChanged = stateChanged || event.type == QAccessible::StateChanged;
    }
    EXPECT_TRUE(anyEvent) << "the tick reported nothing at all";
    EXPECT_FALSE(stateChanged) << "Qt " << qVersion() << " reports a ticked item's new state: "
                               << "ui/CheckedListBox.cpp, CheckedListBox::setItemChecked's event, may go";
}

TEST_F(QtFaultTwins, AListTakesTheFocusAsAWhole)
{
    if (!accessibilityActive())
        GTEST_SKIP() << "no accessibility bus on this desktop (run it with --accessibility)";
    auto* before = add<QLineEdit>({8, 8});
    auto* list = add<QListWidget>({8, 48});
    list->addItems({QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")});
    list->setCurrentRow(1);
    test::x11::movePointer(*before, {8, 8});
    test::x11::clickButton(1);
    ASSERT_TRUE(waitFor([&] { return before->hasFocus(); }));
    EventLog log;
    test::x11::pressKeys({QStringLiteral("Tab")});
    ASSERT_TRUE(waitFor([&] { return list->hasFocus(); }));
    QApplication::processEvents();
    bool itemFocused = false;
    bool listFocused = false;
    for (const EventLog::Event& event : log.events)
        if (event.type == QAccessible::Focus && event.object == list)
            (event.child >= 0 ? itemFocused : listFocused) = true;
    EXPECT_TRUE(listFocused) << "the list reported no focus of its own";
    EXPECT_FALSE(itemFocused) << "Qt " << qVersion() << " focuses a list's current item: "
                              << "desktop/AccessibilityEvents.cpp, focusedCurrentItem, may go";
}

// An owned window that is no dialog: Qt names no owner to the window manager.
TEST_F(QtFaultTwins, AnOwnedWindowNamesNoOwner)
{
    QWidget owned(&window, Qt::Window);
    owned.resize(200, 100);
    owned.show();
    ASSERT_TRUE(waitFor([&] { return owned.isActiveWindow(); }, 10000));
    EXPECT_EQ(test::x11::windowProperty(owned, "WM_TRANSIENT_FOR"), QString())
        << "Qt " << qVersion() << " names the owner of any owned window: "
        << "ui/Form.cpp, FormBase::ShowDialog's switch to Qt::Dialog, may go";
}

TEST_F(QtFaultTwins, AnEmptyTitleIsWrittenAsTheProgramsName)
{
    QWidget untitled;
    untitled.setWindowTitle(QString());
    untitled.resize(200, 100);
    untitled.show();
    ASSERT_TRUE(waitFor([&] { return untitled.isActiveWindow(); }, 10000));
    EXPECT_EQ(test::x11::windowProperty(untitled, "_NET_WM_NAME"),
              QLatin1Char('"') + QGuiApplication::applicationDisplayName() + QLatin1Char('"'))
        << "Qt " << qVersion() << " writes an empty title as it is: "
        << "desktop/WindowSystem.cpp, showEmptyTitle (called by FormBase::changeEvent), may go";
}

TEST_F(QtFaultTwins, ShownWindowsHintAGravityOfQtsOwn)
{
    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    ASSERT_TRUE(waitFor([&] { return shown.isActiveWindow(); }, 10000));
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(shown.winId()),
                                          QStringLiteral("WM_NORMAL_HINTS")});
    ASSERT_TRUE(xprop.waitForFinished(10000));
    const QString hints = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    EXPECT_TRUE(hints.contains(QLatin1String("window gravity: Static")) ||
                hints.contains(QLatin1String("window gravity: NorthWest")))
        << "Qt " << qVersion() << " hints no gravity of its own (" << hints.toStdString() << "): "
        << "desktop/WindowSystem.cpp, showFrameCentredOnWindow's grab of the server, may go";
}

// Qt asks the window manager for a window's frame only once it is mapped.
TEST_F(QtFaultTwins, NoFrameIsAskedForBeforeTheMap)
{
    xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_REQUEST_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* const atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_atom_t request = atom->atom;
    std::free(atom);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    QWidget shown;
    shown.resize(200, 100);
    const auto id = xcb_window_t(shown.winId());
    shown.show();
    bool asked = false;
    bool mapped = false;
    // Every event up to the map, in the order the X server sent them: the
    // window manager takes the window into its frame as it handles the map.
    ASSERT_TRUE(waitFor([&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE && !mapped) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                asked = asked || (message->type == request && message->window == id);
            }
            if (type == XCB_REPARENT_NOTIFY && reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window == id)
                mapped = true;
            std::free(event);
        }
        return mapped;
    }, 10000));
    xcb_disconnect(c);
    EXPECT_FALSE(asked) << "Qt " << qVersion() << " asks for the frame before it maps a window: "
                        << "desktop/WindowPolicy.cpp, WindowPolicy::centreOnScreen's own request (frameExtents), may go";
}

// A modal window that opens away from the pointer sends the widget under the
// pointer a Leave, and an Enter once it has gone.
TEST_F(QtFaultTwins, AModalWindowElsewhereMakesTheWidgetUnderThePointerLeave)
{
    window.move(0, 0);
    auto* target = add<QWidget>({8, 8});
    target->resize(100, 60);
    test::x11::movePointer(*target, {50, 30});
    ASSERT_TRUE(waitFor([&] { return target->underMouse(); }, 10000));
    struct Crossings : QObject {
        int leaves = 0;
        int enters = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            leaves += event->type() == QEvent::Leave;
            enters += event->type() == QEvent::Enter;
            return false;
        }
    } crossings;
    target->installEventFilter(&crossings);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(200, 100);
    dialog.move(window.screen()->availableGeometry().bottomRight() - QPoint(260, 160));
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow(); }, 10000));
    ASSERT_FALSE(dialog.frameGeometry().contains(QCursor::pos())) << "the dialog opened under the pointer";
    EXPECT_TRUE(waitFor([&] { return crossings.leaves > 0; }))
        << "Qt " << qVersion() << " sends no Leave as a modal window blocks: "
        << "ui/Control.cpp, HoverState::react's blocked-window rule, may go";
    dialog.hide();
    EXPECT_TRUE(waitFor([&] { return crossings.enters > 0; }))
        << "Qt " << qVersion() << " sends no Enter as a modal window unblocks: "
        << "ui/Control.cpp, HoverState::react's blocked-window rule, may go";
    target->removeEventFilter(&crossings);
}

// What the accessibility bridge tells a listener on the bus of a new name:
// the event's value, which a screen reader speaks. Qt 6.4.2 sends the object
// itself there, Qt 6.8.2 the name.
class NameEvents : public QObject {
    Q_OBJECT
public:
    // Registers for name changes with the bus's registry, as a screen reader
    // does; Qt's bridge then sends them.
    bool listen()
    {
        const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress")));
        if (address.type() != QDBusMessage::ReplyMessage)
            return false;
        bus_ = QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("twin"));
        if (!bus_.isConnected())
            return false;
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("PropertyChange"), this, SLOT(heard(QDBusMessage)));
        QDBusMessage registration = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration << QStringLiteral("object:property-change:accessible-name");
        return bus_.call(registration).type() == QDBusMessage::ReplyMessage;
    }
    ~NameEvents() override { QDBusConnection::disconnectFromBus(QStringLiteral("twin")); }

    std::vector<QVariant> values;

private slots:
    void heard(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() > 3 && arguments[0].toString() == QLatin1String("accessible-name"))
            values.push_back(arguments[3].value<QDBusVariant>().variant());
    }

private:
    QDBusConnection bus_{QString()};
};

TEST_F(QtFaultTwins, ANewNameReachesTheBusAsTheObjectNotTheName)
{
    if (!accessibilityActive())
        GTEST_SKIP() << "no accessibility bus on this desktop (run it with --accessibility)";
    NameEvents events;
    ASSERT_TRUE(events.listen());
    auto* button = add<QPushButton>({8, 8});
    int renames = 0;
    // The bridge sends name changes once it has heard of the registration.
    ASSERT_TRUE(waitFor([&] {
        button->setText(QStringLiteral("Offen %1").arg(++renames));
        return !events.values.empty();
    }, 10000));
    const bool sentTheName = events.values.front().metaType() == QMetaType::fromType<QString>();
    // Qt 6.8.2 sends the name.
    if (QVersionNumber::fromString(QString::fromLatin1(qVersion())) < QVersionNumber(6, 8))
        EXPECT_FALSE(sentTheName) << "Qt " << qVersion() << " sends the new name itself: "
                                  << "desktop/AccessibilityEvents.cpp, announceRenamedFocus, may go on this Qt";
    else
        EXPECT_TRUE(sentTheName) << "Qt " << qVersion() << " sends the object for a new name again";
}

}  // namespace
}  // namespace Kordex

#include "QtFaultTwinsTest.moc"
