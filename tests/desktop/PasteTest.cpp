#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextCursor>
#include <QTimer>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
// libxcb 1.15's XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace Kordex {
namespace {

using test::waitFor;
using namespace std::chrono_literals;

// What another X client offers as the clipboard and the primary selection.
struct Offer {
    const char* name;
    const char* target;  // nullptr: no client owns the selections
    QByteArray data;
};

// Owns both selections through xclip for as long as it lives, as a program
// the user copied from would; when it goes, nobody owns them any more.
class SelectionOwner {
public:
    explicit SelectionOwner(const Offer& offer)
    {
        if (offer.target) {
            for (const char* selection : {"clipboard", "primary"}) {
                auto owner = std::make_unique<QProcess>();
                owner->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                       QString::fromLatin1(selection), QStringLiteral("-target"),
                                                       QString::fromLatin1(offer.target), QStringLiteral("-in")});
                owner->write(offer.data);
                owner->closeWriteChannel();
                owners_.push_back(std::move(owner));
            }
        }
        const QString target = offer.target ? QString::fromLatin1(offer.target) : QString();
        // The clipboard as Qt sees it from the X server: offered by xclip, or by nobody.
        EXPECT_TRUE(waitFor([&] {
            for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
                const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
                const QStringList formats = data ? data->formats() : QStringList();
                const bool offered = data && (formats.contains(target) || data->hasText());
                if (target.isEmpty() ? !formats.isEmpty() : !offered)
                    return false;
            }
            return true;
        })) << "the selections did not come to " << offer.name;
    }
    ~SelectionOwner()
    {
        for (auto& owner : owners_) {
            owner->kill();
            owner->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> owners_;
};

enum class Gesture { CtrlV, ShiftInsert, MiddleClick, MenuPaste };

const char* name(Gesture gesture)
{
    switch (gesture) {
    case Gesture::CtrlV: return "Ctrl+V";
    case Gesture::ShiftInsert: return "Shift+Insert";
    case Gesture::MiddleClick: return "middle click";
    case Gesture::MenuPaste: return "context menu Paste";
    }
    return "";
}

// Pastes into the field under the pointer with real X input. The context
// menu's Paste is chosen by its access key when it is offered. A field
// without a menu gets the right click alone: a menu that came all the same
// would take the Tab that follows. The menu is awaited for patienceMs.
void paste(Gesture gesture, bool hasMenu, int patienceMs = 5000)
{
    switch (gesture) {
    case Gesture::CtrlV: test::x11::pressKeys({QStringLiteral("ctrl+v")}); break;
    case Gesture::ShiftInsert: test::x11::pressKeys({QStringLiteral("shift+Insert")}); break;
    case Gesture::MiddleClick: test::x11::clickButton(2); break;
    case Gesture::MenuPaste: {
        test::x11::clickButton(3);
        if (!hasMenu)
            break;
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget(); }, patienceMs)) << "no context menu";
        QAction* pasteAction = nullptr;
        for (QAction* action : QApplication::activePopupWidget()->actions())
            if (action->text().startsWith(QLatin1String("&Paste")))
                pasteAction = action;
        ASSERT_TRUE(pasteAction) << "the context menu has no Paste";
        test::x11::pressKeys({pasteAction->isEnabled() ? QStringLiteral("p") : QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); }, patienceMs));
        break;
    }
    }
}

QByteArray largeText()
{
    QByteArray text;
    while (text.size() < 1024 * 1024)
        text += "kapı-açık-";
    return text;
}

// Every paste gesture into every kind of text field, with each kind of offer
// another program can make: the program survives, and a field takes the
// offered text only, up to a NUL (where a C string ends) and 32767
// characters, and a one-line field only its first line, as on the home
// platform, where a one-line box never holds a line break. A date picker takes no pasted text at all, and
// has no context menu.
TEST(PasteTest, EveryGestureIntoEveryFieldWithEveryOffer)
{
    QWidget window;
    window.resize(460, 200);
    auto* lines = new ui::TextBox(&window, {.name = "Lines", .location = {10, 10}, .size = {200, 80}, .multiline = true});
    auto* line = new ui::TextBox(&window, {.name = "Line", .location = {230, 10}, .size = {200, 20}});
    auto* combo = new ui::ComboBox(&window, {.name = "Combo", .location = {230, 50}, .size = {200, 21},
                                             .items = {QStringLiteral("Giriş"), QStringLiteral("Çıkış")}});
    auto* picker = new ui::DateTimePicker(&window, {.name = "Picker", .location = {230, 90}, .size = {200, 20}});
    // Where Tab takes the focus from the picker.
    new ui::TextBox(&window, {.name = "After", .location = {230, 130}, .size = {200, 20}});
    window.show();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));

    const QByteArray large = largeText();
    const std::vector<Offer> offers = {
        {"no owner", nullptr, {}},
        {"an image", "image/png", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                                                         "2mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")},
        {"a private type", "application/x-kordex-door", "door 7"},
        {"two lines", "UTF8_STRING", "İlk satır\nikinci"},
        {"a NUL", "UTF8_STRING", QByteArray("kapı\0sonra", sizeof "kapı\0sonra" - 1)},
        {"1 MiB of text", "UTF8_STRING", large},
    };
    // What a field takes of an offered text; a field that takes some has a
    // context menu.
    enum class Takes { AllLines, FirstLine, Nothing };
    struct Field {
        QWidget* control;
        Takes takes;
        std::function<QString()> text;
        std::function<void()> clear;
    };
    const auto pasted = [](Takes takes, const Offer& offer) {
        if (takes == Takes::Nothing || !offer.target || QByteArray(offer.target) != "UTF8_STRING")
            return QString();
        const QString upToNul = QString::fromUtf8(offer.data.split('\0').first());
        // Every box ends at the home platform's default length limit.
        return (takes == Takes::AllLines ? upToNul : upToNul.split(u'\n').first()).left(32767);
    };
    auto* pickerField = picker->findChild<QLineEdit*>();
    const std::vector<Field> fields = {
        {lines, Takes::AllLines, [&] { return lines->text(); }, [&] { lines->setText({}); }},
        {line, Takes::FirstLine, [&] { return line->text(); }, [&] { line->setText({}); }},
        {combo, Takes::FirstLine, [&] { return combo->text(); }, [&] { combo->setSelectedIndex(-1); }},
        {picker, Takes::Nothing, [&] { return pickerField->text(); },
         [&] { picker->setValue(QDateTime(QDate(2024, 5, 17), QTime(9, 30))); }},
    };

    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.name);
        SelectionOwner owner(offer);
        for (const Field& field : fields) {
            SCOPED_TRACE(field.control->objectName().toStdString());
            test::x11::movePointer(*field.control, {8, 8});
            for (const Gesture gesture : {Gesture::CtrlV, Gesture::ShiftInsert, Gesture::MiddleClick, Gesture::MenuPaste}) {
                SCOPED_TRACE(name(gesture));
                field.clear();
                const QString before = field.text();
                test::x11::clickButton(1);
                ASSERT_TRUE(waitFor([&] { return field.control->hasFocus(); }));
                paste(gesture, field.takes != Takes::Nothing);
                // Tab goes after the paste in the X server's queue: once the
                // focus has moved on, the paste has been handled.
                test::x11::pressKeys({QStringLiteral("Tab")});
                ASSERT_TRUE(waitFor([&] { return !field.control->hasFocus(); }));
                const QString expected = before + pasted(field.takes, offer);
                const QString got = field.text();
                EXPECT_EQ(got.size(), expected.size());
                if (got.size() < 200)
                    EXPECT_EQ(got, expected);
                else
                    EXPECT_TRUE(got == expected);
            }
        }
    }
}

// A paste fills a multi-line box up to the limit and no further: longer
// wrapped text is laid out again on every key, and the window stops answering.
TEST(PasteTest, MultiLineBoxFillsUpToItsLimit)
{
    QWidget window;
    window.resize(220, 100);
    ui::TextBox box(&window, {.name = "Lines", .location = {10, 10}, .size = {200, 80}, .multiline = true});
    window.show();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    const QString before(32760, QLatin1Char('a'));
    box.setText(before);
    SelectionOwner owner({"two lines", "UTF8_STRING", "İlk satır\nikinci"});
    test::x11::movePointer(box);
    test::x11::clickButton(1);
    test::x11::pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v"), QStringLiteral("ctrl+v")});
    // The key after both pastes, once handled, shows both handled.
    test::x11::pressKeys({QStringLiteral("BackSpace")});
    ASSERT_TRUE(waitFor([&] { return box.text().size() == 32766; }));
    EXPECT_EQ(box.text(), before + QStringLiteral("İlk sa"));
}

// The desktop's bell as the X server announces it to every program that asks
// for it (XKB), from a connection of the test's own.
class BellWatch {
public:
    BellWatch() : c_(xcb_connect(nullptr, nullptr))
    {
        std::free(xcb_xkb_use_extension_reply(c_, xcb_xkb_use_extension(c_, 1, 0), nullptr));
        xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                              XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr);
        xkbEvent_ = xcb_get_extension_data(c_, &xcb_xkb_id)->first_event;
        rings();
    }
    ~BellWatch() { xcb_disconnect(c_); }
    BellWatch(const BellWatch&) = delete;
    BellWatch& operator=(const BellWatch&) = delete;

    // The bells rung since the last call. A round trip of the program's own
    // connection has the server handle the bells it asked for, and one of this
    // connection's then brings their notices in ahead of its answer.
    int rings()
    {
        roundTrip(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        roundTrip(c_);
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto* notice = reinterpret_cast<const xcb_xkb_bell_notify_event_t*>(event);
            if (notice->response_type == xkbEvent_ && notice->xkbType == XCB_XKB_BELL_NOTIFY)
                ++count;
            std::free(event);
        }
        return count;
    }

private:
    static void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t* c_;
    uint8_t xkbEvent_ = 0;
};

constexpr int Limit = 32767;

// A box of each kind of the layer's and a plain Qt field, with a box after
// them to take the focus.
struct BoxesWindow {
    BoxesWindow()
    {
        window.resize(460, 140);
        plain->setGeometry(10, 110, 200, 24);
        window.show();
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    }
    QWidget window;
    ui::TextBox* line = new ui::TextBox(&window, {.name = "Line", .location = {10, 10}, .size = {200, 20}});
    ui::TextBox* lines =
        new ui::TextBox(&window, {.name = "Lines", .location = {230, 10}, .size = {200, 80}, .multiline = true});
    QLineEdit* plain = new QLineEdit(&window);
    ui::TextBox* after = new ui::TextBox(&window, {.name = "After", .location = {230, 110}, .size = {200, 20}});
};

// Fills the box, puts the cursor at its end with real keys, acts, and moves
// the focus on: once it has moved, the box has handled everything before.
void actAtEnd(ui::TextBox& box, const QString& text, const std::function<void()>& act)
{
    box.setText(text);
    test::x11::movePointer(box, {8, 8});
    test::x11::clickButton(1);
    ASSERT_TRUE(waitFor([&] { return box.hasFocus(); }));
    test::x11::pressKeys({QStringLiteral("End"), QStringLiteral("ctrl+End")});
    act();
    test::x11::pressKeys({QStringLiteral("Tab")});
    ASSERT_TRUE(waitFor([&] { return !box.hasFocus(); }));
}

// A paste that does not fit is cut at the limit between whole characters, a
// pair of surrogates or a letter with its combining marks staying together
// or going together, and the bell rings for what is left out; one that fits
// exactly takes all without a bell. Both kinds of box alike.
TEST(PasteTest, PasteIsCutBetweenWholeCharactersAtTheLimit)
{
    struct Case {
        const char* name;
        qsizetype before;  // letters in the box
        QString offered;
        QString taken;
        bool bell;
    };
    const QString face = QStringLiteral("\U0001F600");
    const QString marked = QStringLiteral("e\u0301\u0327");  // e with two combining marks
    const std::vector<Case> cases = {
        {"exactly up to the limit", Limit - 2, QStringLiteral("ab"), QStringLiteral("ab"), false},
        {"one past the limit", Limit - 2, QStringLiteral("abc"), QStringLiteral("ab"), true},
        {"a surrogate pair across the limit", Limit - 1, face + u'b', QString(), true},
        {"a surrogate pair up to the limit", Limit - 2, face + u'b', face, true},
        {"combining marks across the limit", Limit - 3, u'a' + marked, QStringLiteral("a"), true},
        {"combining marks up to the limit", Limit - 4, u'a' + marked + u'b', u'a' + marked, true},
        {"into a full box", Limit, QStringLiteral("a"), QString(), true},
    };
    BoxesWindow form;
    BellWatch bell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner owner({c.name, "UTF8_STRING", c.offered.toUtf8()});
        for (ui::TextBox* box : {form.line, form.lines}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const QString before(c.before, QLatin1Char('a'));
            actAtEnd(*box, before, [] { test::x11::pressKeys({QStringLiteral("ctrl+v")}); });
            EXPECT_EQ(box->text().size(), before.size() + c.taken.size());
            EXPECT_TRUE(box->text() == before + c.taken) << "ends in " << box->text().right(6).toStdString();
            EXPECT_EQ(bell.rings(), c.bell ? 1 : 0);
        }
    }
}

// Typing stops at the same limit in both kinds of box: a character that does
// not fit is refused with the bell, a selection typed over makes room.
TEST(PasteTest, TypingStopsAtTheLimit)
{
    struct Case {
        const char* name;
        qsizetype before;
        QStringList keys;  // pressed, or typed where typed is set
        QString typed;
        QString after;  // what the box then holds beyond its letters, or the whole text
        bool bell;
        bool multiLineOnly = false;
    };
    const std::vector<Case> cases = {
        {"a letter into the last place", Limit - 1, {}, QStringLiteral("b"), QStringLiteral("b"), false},
        {"a letter into a full box", Limit, {}, QStringLiteral("b"), QString(), true},
        {"over the whole selected text of a full box", Limit, {QStringLiteral("ctrl+a"), QStringLiteral("x")}, {},
         QStringLiteral("x"), false},
        {"Enter into a full box", Limit, {QStringLiteral("Return")}, {}, QString(), true, true},
        {"Enter into the last place", Limit - 1, {QStringLiteral("Return")}, {}, QStringLiteral("\n"), false, true},
    };
    BoxesWindow form;
    BellWatch bell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ui::TextBox* box : {form.line, form.lines}) {
            if (c.multiLineOnly && box == form.line)
                continue;
            SCOPED_TRACE(box->objectName().toStdString());
            const QString before(c.before, QLatin1Char('a'));
            actAtEnd(*box, before, [&] {
                if (c.typed.isEmpty())
                    test::x11::pressKeys(c.keys);
                else
                    test::x11::typeText(c.typed);
            });
            const QString expected = c.keys.contains(QStringLiteral("ctrl+a")) ? c.after : before + c.after;
            EXPECT_EQ(box->text().size(), expected.size());
            EXPECT_TRUE(box->text() == expected) << "ends in " << box->text().right(6).toStdString();
            EXPECT_EQ(bell.rings(), c.bell ? 1 : 0);
        }
    }
}

// Text dragged from another editor and dropped on any kind of box is not
// taken: no row allows drops. A plain Qt field, which takes drops, takes the
// same drag first and shows that the drag arrives.
TEST(PasteTest, NoBoxTakesADrop)
{
    QWidget window;
    window.resize(460, 300);
    auto* source = new QPlainTextEdit(&window);
    source->setGeometry(10, 10, 200, 60);
    auto* takesDrops = new QLineEdit(&window);
    takesDrops->setObjectName(QStringLiteral("PlainQtField"));
    takesDrops->setGeometry(10, 90, 200, 24);
    const std::vector<QWidget*> boxes = {
        new ui::TextBox(&window, {.name = "Line", .location = {230, 10}, .size = {200, 20}}),
        new ui::TextBox(&window, {.name = "Password", .location = {230, 40}, .size = {200, 20}, .passwordChar = u'*'}),
        new ui::TextBox(&window, {.name = "Lines", .location = {230, 70}, .size = {200, 80}, .multiline = true}),
        new ui::TextBox(&window, {.name = "ReadOnlyLines", .location = {230, 160}, .size = {200, 60},
                                  .multiline = true, .readOnly = true}),
        new ui::ComboBox(&window, {.name = "Combo", .location = {230, 230}, .size = {200, 21},
                                   .items = {QStringLiteral("Giriş")}}),
    };
    window.show();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));

    const QString dragged = QStringLiteral("Sürüklenen");
    // Presses on the selected text and drags it beyond the start distance;
    // once Qt's drag runs, moves over the target from within it and lets go.
    const auto dragOnto = [&](QWidget& target) {
        source->setPlainText(dragged);
        source->selectAll();
        QTextCursor inside(source->document());
        inside.setPosition(3);
        const QPoint from = source->viewport()->mapToGlobal(source->cursorRect(inside).center());
        const QPoint to = target.mapToGlobal(target.rect().center());
        bool released = false;
        QTimer whileDragging;
        QObject::connect(&whileDragging, &QTimer::timeout, [&] {
            if (!source->findChild<QDrag*>())
                return;
            whileDragging.stop();
            for (const QPoint at : {(from + to) / 2, to, to + QPoint(2, 1)})
                test::x11::movePointer(at);
            test::x11::releaseButton(1);
            released = true;
        });
        whileDragging.start(20);
        test::x11::movePointer(from);
        test::x11::pressButton(1);
        test::x11::movePointer(from + QPoint(20, 0));
        ASSERT_TRUE(waitFor([&] { return released && !source->findChild<QDrag*>(); })) << "no drag";
    };
    dragOnto(*takesDrops);
    EXPECT_EQ(takesDrops->text(), dragged) << "a plain Qt field took no drop";
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        dragOnto(*box);
        const auto* combo = qobject_cast<ui::ComboBox*>(box);
        EXPECT_EQ(combo ? combo->text() : static_cast<ui::TextBox*>(box)->text(), QString());
    }
}

// Pings a window as a window manager does (_NET_WM_PING), from a thread and
// an X connection of its own, and keeps the longest time an answer took: how
// long the window stood frozen, as the desktop sees it.
class PingWatch {
public:
    explicit PingWatch(const QWidget& window) : window_(xcb_window_t(window.winId())), thread_([this] { run(); }) {}
    ~PingWatch() { stop(); }
    PingWatch(const PingWatch&) = delete;
    PingWatch& operator=(const PingWatch&) = delete;

    // Stops pinging; the longest wait for an answer, the last one's included.
    std::chrono::milliseconds stop()
    {
        if (thread_.joinable()) {
            stopping_ = true;
            thread_.join();
        }
        return longest_;
    }

private:
    static xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    void run()
    {
        xcb_connection_t* const c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // Qt sends its answers to the root window, for StructureNotify.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
        const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
        const xcb_atom_t ping = atom(c, "_NET_WM_PING");
        for (uint32_t serial = 1; !stopping_; ++serial) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window_;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = serial;
            message.data.data32[2] = window_;
            xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
            xcb_flush(c);
            const auto sent = std::chrono::steady_clock::now();
            bool answered = false;
            while (!answered && !stopping_) {
                pollfd socket{xcb_get_file_descriptor(c), POLLIN, 0};
                poll(&socket, 1, 10);
                while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                    const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->window == root &&
                        answer->data.data32[0] == ping && answer->data.data32[1] == serial)
                        answered = true;
                    std::free(event);
                }
            }
            longest_ = std::max(longest_, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - sent));
            // A window manager's pace, not a flood.
            std::this_thread::sleep_for(10ms);
        }
        xcb_disconnect(c);
    }

    xcb_window_t window_;
    std::atomic<bool> stopping_ = false;
    std::chrono::milliseconds longest_{0};
    std::thread thread_;
};

// Another program that owns the clipboard and the primary selection and
// misbehaves (tests/desktop/selection-owner.py), for as long as it lives.
class HostileOwner {
public:
    explicit HostileOwner(const QStringList& behaviour)
    {
        owner_.start(QStringLiteral(KORDEX_SELECTION_OWNER), behaviour);
        EXPECT_TRUE(waitFor([&] { return owner_.canReadLine() && owner_.readLine().startsWith("owning"); }))
            << "the selection owner did not start: " << owner_.readAllStandardError().toStdString();
    }
    ~HostileOwner()
    {
        owner_.kill();
        owner_.waitForFinished();
    }

private:
    QProcess owner_;
};

// How long the window stood frozen over a paste, and how long the paste took
// until the key after it was handled.
struct Figures {
    std::chrono::milliseconds frozen;
    qint64 took;
};

Figures timedPaste(QWidget& window, QWidget& field, Gesture gesture)
{
    test::x11::movePointer(field, {8, 8});
    test::x11::clickButton(1);
    EXPECT_TRUE(waitFor([&] { return field.hasFocus(); }));
    // Plain Qt waits for the owner up to 5 s per request, three in a row.
    constexpr int patience = 30000;
    PingWatch watch(window);
    QElapsedTimer clock;
    clock.start();
    paste(gesture, true, patience);
    test::x11::pressKeys({QStringLiteral("Tab")});
    EXPECT_TRUE(waitFor([&] { return !field.hasFocus(); }, patience));
    return {watch.stop(), clock.elapsed()};
}

// With an owner that never answers, the context menu comes at once with Paste
// on offer, and no gesture freezes a box of the layer for more than a second;
// nothing is pasted.
TEST(PasteTest, NeverAnsweringOwnerFreezesNoBox)
{
    BoxesWindow form;
    HostileOwner owner({QStringLiteral("never")});
    for (const Gesture gesture : {Gesture::MenuPaste, Gesture::CtrlV, Gesture::MiddleClick}) {
        SCOPED_TRACE(name(gesture));
        for (ui::TextBox* box : {form.line, form.lines}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const Figures ours = timedPaste(form.window, *box, gesture);
            EXPECT_LE(ours.frozen.count(), 1000);
            EXPECT_EQ(box->text(), QString());
            std::printf("%-18s into the layer's %-10s frozen %5lld ms, handled after %5lld ms\n", name(gesture),
                        box == form.line ? "one-line" : "multi-line", static_cast<long long>(ours.frozen.count()),
                        static_cast<long long>(ours.took));
        }
    }
}

// The same gestures into a plain Qt field, the fault the bounded read keeps
// away: Qt waits for the owner 5 s per request, hard-coded, and freezes the
// window meanwhile (15 s a gesture on Qt 6.4.2 and 6.8.2 alike, three
// requests in a row). Fails once Qt waits no longer than the layer does.
TEST(PasteTest, PlainQtFieldFreezesWithTheSameOwner)
{
    BoxesWindow form;
    HostileOwner owner({QStringLiteral("never")});
    for (const Gesture gesture : {Gesture::MenuPaste, Gesture::CtrlV, Gesture::MiddleClick}) {
        SCOPED_TRACE(name(gesture));
        const Figures plain = timedPaste(form.window, *form.plain, gesture);
        std::printf("%-18s into a plain Qt field   frozen %5lld ms, handled after %5lld ms (Qt %s)\n", name(gesture),
                    static_cast<long long>(plain.frozen.count()), static_cast<long long>(plain.took), qVersion());
        EXPECT_GE(plain.frozen.count(), 4000) << "Qt " << qVersion() << " no longer freezes the window for one of its 5 s waits: "
            << "desktop/Clipboard.cpp, offeredText's bounded read, may go";
    }
}

// Plain Qt's multi-line editor, pasted into by Ctrl+V while no program owns
// the clipboard: Qt 6.4.2 crashes (SEGV in
// QWidgetTextControl::insertFromMimeData, QTBUG-110070, mended in 6.4.3),
// Qt 6.8.2 pastes nothing. The
// layer's boxes never hand a paste to Qt on either (the bounded read and the
// length limit need it too); this pins the crash on the Qt it was found on,
// and fails there once Qt mends it. The editor runs in a process of its own,
// this program started again for this test alone.
TEST(PasteTest, PlainQtMultiLineBoxWithNoClipboardOwner)
{
    xcb_connection_t* const c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto clipboardOwner = [c] {
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t* const atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        xcb_get_selection_owner_reply_t* const owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom ? atom->atom : 0), nullptr);
        const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        std::free(atom);
        return window;
    };
    if (qEnvironmentVariableIsSet("KORDEX_PLAIN_PASTE")) {
        QPlainTextEdit plain;
        plain.show();
        ASSERT_TRUE(waitFor([&] { return plain.isActiveWindow(); }));
        ASSERT_EQ(clipboardOwner(), xcb_window_t(XCB_WINDOW_NONE)) << "a program owns the clipboard";
        test::x11::movePointer(plain, {8, 8});
        test::x11::clickButton(1);
        ASSERT_TRUE(waitFor([&] { return plain.hasFocus(); }));
        test::x11::pressKeys({QStringLiteral("ctrl+v"), QStringLiteral("x")});
        // The key after the paste is handled after it.
        EXPECT_TRUE(waitFor([&] { return plain.toPlainText() == QLatin1String("x"); }));
        return;
    }
    // Whatever this program copied before goes: nobody owns the clipboard.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    ASSERT_TRUE(waitFor([&] { return clipboardOwner() == XCB_WINDOW_NONE; }));
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORDEX_PLAIN_PASTE"), QStringLiteral("1"));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=PasteTest.PlainQtMultiLineBoxWithNoClipboardOwner")});
    ASSERT_TRUE(editor.waitForFinished(60000));
    const bool crashed = editor.exitStatus() == QProcess::CrashExit;
    std::printf("a plain QPlainTextEdit on Qt %s, Ctrl+V with no clipboard owner: %s\n", qVersion(),
                crashed ? "crashed" : "survived");
    const bool faultKnown = QVersionNumber::fromString(QString::fromLatin1(qVersion())) < QVersionNumber(6, 4, 3);
    EXPECT_EQ(crashed, faultKnown) << "exit " << editor.exitCode() << "; on Qt " << qVersion()
                                   << (faultKnown ? " the paste no longer crashes: ui/TextBox.cpp, EntryGuard's own paste "
                                                    "need no longer keep Qt's insertFromMimeData away"
                                                  : " the paste crashes again");
    if (!crashed) {
        EXPECT_EQ(editor.exitCode(), 0);
    }
}

// Owners that answer late or die in the middle of handing over their text:
// the paste waits about a second at most, while the window answers, and takes
// the text only from an owner that hands it over within that second (asked
// twice, for its types and then for the text).
TEST(PasteTest, PasteWaitsAboutASecondAtMost)
{
    struct Case {
        const char* name;
        QStringList behaviour;
        QString pasted;
    };
    const QString text = QStringLiteral("Geç gelen metin");
    const std::vector<Case> cases = {
        {"answers a little late", {QStringLiteral("late"), QStringLiteral("0.2")}, text},
        {"answers after 3 s", {QStringLiteral("late"), QStringLiteral("3")}, QString()},
        {"dies while handing over", {QStringLiteral("dies")}, QString()},
    };
    BoxesWindow form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ui::TextBox* box : {form.line, form.lines}) {
            SCOPED_TRACE(box->objectName().toStdString());
            HostileOwner owner(c.behaviour);
            box->setText({});
            const Figures ours = timedPaste(form.window, *box, Gesture::CtrlV);
            EXPECT_LE(ours.frozen.count(), 1000);
            EXPECT_EQ(box->text(), c.pasted);
        }
    }
}

}  // namespace
}  // namespace Kordex
