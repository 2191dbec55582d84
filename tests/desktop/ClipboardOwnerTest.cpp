#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace Kordex {
namespace {

using test::waitFor;
using namespace std::chrono_literals;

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

// How long the window stood frozen over a gesture, and how long the gesture
// took until the key after it was handled.
struct Figures {
    std::chrono::milliseconds frozen;
    qint64 took;
};

// A gesture into the field under the pointer with real X input, followed by
// Tab: once the focus has moved on, the gesture has been handled. The context
// menu's Paste is chosen where the menu offers it.
enum class Gesture { ContextMenu, CtrlV, MiddleClick };

const char* name(Gesture gesture)
{
    switch (gesture) {
    case Gesture::ContextMenu: return "context menu";
    case Gesture::CtrlV: return "Ctrl+V";
    case Gesture::MiddleClick: return "middle click";
    }
    return "";
}

Figures perform(QWidget& window, QWidget& field, Gesture gesture)
{
    test::x11::movePointer(field, {8, 8});
    test::x11::clickButton(1);
    EXPECT_TRUE(waitFor([&] { return field.hasFocus(); }));
    // Plain Qt waits for the owner up to 5 s per request, three in a row.
    constexpr int patience = 30000;
    PingWatch watch(window);
    QElapsedTimer clock;
    clock.start();
    switch (gesture) {
    case Gesture::ContextMenu: {
        test::x11::clickButton(3);
        EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget(); }, patience)) << "no context menu";
        bool pasteOffered = false;
        if (QWidget* menu = QApplication::activePopupWidget())
            for (QAction* action : menu->actions())
                pasteOffered |= action->text().startsWith(QLatin1String("&Paste")) && action->isEnabled();
        test::x11::pressKeys({pasteOffered ? QStringLiteral("p") : QStringLiteral("Escape")});
        EXPECT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); }, patience));
        break;
    }
    case Gesture::CtrlV: test::x11::pressKeys({QStringLiteral("ctrl+v")}); break;
    case Gesture::MiddleClick: test::x11::clickButton(2); break;
    }
    test::x11::pressKeys({QStringLiteral("Tab")});
    EXPECT_TRUE(waitFor([&] { return !field.hasFocus(); }, patience));
    return {watch.stop(), clock.elapsed()};
}

// A one-line box of the layer, a multi-line one and a plain Qt field, with a
// box after them to take the focus.
struct OwnerWindow {
    OwnerWindow()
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

// With an owner that never answers, the context menu comes at once with Paste
// on offer, and no gesture freezes a box of the layer for more than a second;
// nothing is pasted.
TEST(ClipboardOwnerTest, NeverAnsweringOwnerFreezesNoBox)
{
    OwnerWindow form;
    HostileOwner owner({QStringLiteral("never")});
    for (const Gesture gesture : {Gesture::ContextMenu, Gesture::CtrlV, Gesture::MiddleClick}) {
        SCOPED_TRACE(name(gesture));
        for (ui::TextBox* box : {form.line, form.lines}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const Figures ours = perform(form.window, *box, gesture);
            EXPECT_LE(ours.frozen.count(), 1000);
            EXPECT_EQ(box->text(), QString());
            std::printf("%-13s into the layer's %-10s frozen %5lld ms, handled after %5lld ms\n", name(gesture),
                        box == form.line ? "one-line" : "multi-line", static_cast<long long>(ours.frozen.count()),
                        static_cast<long long>(ours.took));
        }
    }
}

// The same gestures into a plain Qt field, for comparison: Qt 6.4 waits for
// the owner 5 s per request and freezes the window meanwhile. Only printed.
TEST(ClipboardOwnerTest, PlainQtFieldFreezesWithTheSameOwner)
{
    OwnerWindow form;
    HostileOwner owner({QStringLiteral("never")});
    for (const Gesture gesture : {Gesture::ContextMenu, Gesture::CtrlV, Gesture::MiddleClick}) {
        const Figures plain = perform(form.window, *form.plain, gesture);
        std::printf("%-13s into a plain Qt field   frozen %5lld ms, handled after %5lld ms\n", name(gesture),
                    static_cast<long long>(plain.frozen.count()), static_cast<long long>(plain.took));
    }
}

// Owners that answer late or die in the middle of handing over their text:
// the paste waits about a second at most, while the window answers, and takes
// the text only from an owner that hands it over within that second (asked
// twice, for its types and then for the text).
TEST(ClipboardOwnerTest, PasteWaitsAboutASecondAtMost)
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
    OwnerWindow form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ui::TextBox* box : {form.line, form.lines}) {
            SCOPED_TRACE(box->objectName().toStdString());
            HostileOwner owner(c.behaviour);
            box->setText({});
            const Figures ours = perform(form.window, *box, Gesture::CtrlV);
            EXPECT_LE(ours.frozen.count(), 1000);
            EXPECT_EQ(box->text(), c.pasted);
        }
    }
}

}  // namespace
}  // namespace Kordex
