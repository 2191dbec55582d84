#include "desktop/Clipboard.h"

#include "desktop/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

// Qt's xcb clipboard (6.4.2 on Debian 12, 6.8.2 on Debian 13) waits up to 5 s,
// hard-coded, for every conversion another program owes it inside
// QClipboard::mimeData() and text(), and the window answers nothing
// meanwhile: with an owner that never answers (a hung program, a dead remote
// session) a plain QLineEdit froze for 15 s on each of Ctrl+V, the middle
// click and its standard context menu, on both (measured under openbox). On X11 the layer reads
// the selections itself, bounded and with the window answering. On Wayland
// the compositor hands an offer over through a pipe that Qt reads itself,
// and on the offscreen platform no other program exists: there Qt's own path
// stays.

namespace Kordex::desktop {

namespace {
xcb_atom_t selectionAtom(xcb_connection_t* c, QClipboard::Mode mode)
{
    return mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : atom(c, Atom::Clipboard);
}

xcb_window_t ownerOf(xcb_connection_t* c, xcb_atom_t selection)
{
    const auto answer = reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return answer ? answer->owner : xcb_window_t(XCB_WINDOW_NONE);
}

QString qtText(QClipboard::Mode mode)
{
    const QMimeData* offer = QGuiApplication::clipboard()->mimeData(mode);
    return offer && offer->hasText() ? offer->text() : QString();
}

// One reading of a selection into a window of its own, which goes when the
// reading ends: an answer that comes too late finds no window to go to.
class SelectionReading : public QAbstractNativeEventFilter {
public:
    SelectionReading(xcb_connection_t* c, xcb_atom_t selection, uint32_t enoughBytes)
        : c_(c), selection_(selection), enoughBytes_(enoughBytes), window_(xcb_generate_id(c)),
          property_(atom(c, Atom::KordexPaste)), incremental_(atom(c, Atom::Incr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SelectionReading() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }
    SelectionReading(const SelectionReading&) = delete;
    SelectionReading& operator=(const SelectionReading&) = delete;

    enum class Outcome { Read, Refused, Late };
    struct Result {
        Outcome outcome;
        QByteArray bytes;
    };

    // The selection converted to target: at least enoughBytes of it where
    // there are that many, in one piece or incrementally as ICCCM lays down.
    Result convert(xcb_atom_t target, const QDeadlineTimer& deadline, uint8_t format = 8)
    {
        xcb_convert_selection(c_, window_, selection_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        const auto notify = next(XCB_SELECTION_NOTIFY, deadline);
        if (!notify)
            return {Outcome::Late, {}};
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(&*notify)->property == XCB_ATOM_NONE)
            return {Outcome::Refused, {}};
        const auto whole = take();
        if (!whole || (whole->type != incremental_ && whole->format != format))
            return {Outcome::Refused, {}};
        if (whole->type != incremental_)
            return {Outcome::Read, bytesOf(*whole)};
        // Taking the announcement asks for the first piece; each piece comes
        // as a new value of the property, and an empty one ends the transfer.
        QByteArray bytes;
        for (;;) {
            if (!next(XCB_PROPERTY_NOTIFY, deadline))
                return {Outcome::Late, {}};
            const auto piece = take();
            if (!piece || piece->format != format)
                return {Outcome::Refused, {}};
            if (xcb_get_property_value_length(piece.get()) == 0)
                return {Outcome::Read, bytes};
            if (bytes.size() < qsizetype(enoughBytes_))
                bytes += bytesOf(*piece);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        const bool ours =
            (kind == XCB_SELECTION_NOTIFY &&
             reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == window_) ||
            (kind == XCB_PROPERTY_NOTIFY && reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == window_ &&
             reinterpret_cast<const xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_NEW_VALUE);
        if (!ours)
            return false;
        events_.push_back(*event);
        if (waiting_)
            waiting_->quit();
        return true;
    }

private:
    // The next event of this kind for the window, running the event loop
    // (without the user's input) until it comes or the deadline passes.
    std::optional<xcb_generic_event_t> next(uint8_t kind, const QDeadlineTimer& deadline)
    {
        for (;;) {
            while (!events_.empty()) {
                const xcb_generic_event_t event = events_.front();
                events_.pop_front();
                if ((event.response_type & 0x7f) == kind)
                    return event;
            }
            if (deadline.hasExpired())
                return std::nullopt;
            QEventLoop loop;
            QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
            waiting_ = &loop;
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            waiting_ = nullptr;
        }
    }

    // Reads the property, as much of it as is enough, and deletes it, which
    // tells an incremental owner to go on.
    Reply<xcb_get_property_reply_t> take()
    {
        auto value = reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, enoughBytes_ / 4 + 1), nullptr));
        xcb_delete_property(c_, window_, property_);
        xcb_flush(c_);
        return value;
    }

    static QByteArray bytesOf(xcb_get_property_reply_t& value)
    {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(&value)), xcb_get_property_value_length(&value));
    }

    xcb_connection_t* c_;
    xcb_atom_t selection_;
    uint32_t enoughBytes_;
    xcb_window_t window_;
    xcb_atom_t property_;
    xcb_atom_t incremental_;
    std::deque<xcb_generic_event_t> events_;
    QEventLoop* waiting_ = nullptr;
};
}  // namespace

bool textMayBeOffered(QClipboard::Mode mode)
{
    xcb_connection_t* const c = connection();
    if (!c) {
        // Which types are on offer is known without reading any of them.
        const QMimeData* offer = QGuiApplication::clipboard()->mimeData(mode);
        return offer && offer->hasText();
    }
    const xcb_window_t owner = ownerOf(c, selectionAtom(c, mode));
    if (owner == XCB_WINDOW_NONE)
        return false;
    return !madeHere(c, owner) || !qtText(mode).isEmpty();
}

QString offeredText(QClipboard::Mode mode, qsizetype enough)
{
    xcb_connection_t* const c = connection();
    if (!c)
        return qtText(mode);
    const xcb_atom_t selection = selectionAtom(c, mode);
    const xcb_window_t owner = ownerOf(c, selection);
    if (owner == XCB_WINDOW_NONE)
        return {};
    // The owner Qt made for what the program itself copied, whose data Qt
    // hands out without asking anyone.
    if (madeHere(c, owner))
        return qtText(mode);

    const QDeadlineTimer deadline(OfferWaitMs);
    // UTF-8 takes at most four bytes a character; a few characters more
    // show where the last whole one ends. A list of types is far shorter.
    SelectionReading reading(c, selection, uint32_t(4 * (std::max<qsizetype>(enough, 0) + 1024)));
    // Some owners hand out whatever they hold for any type asked of them, so
    // the text is asked for only in a type the owner lists.
    const xcb_atom_t utf8 = atom(c, Atom::Utf8String);
    const SelectionReading::Result types = reading.convert(atom(c, Atom::Targets), deadline, 32);
    if (types.outcome != SelectionReading::Outcome::Read)
        return {};
    const auto* listed = reinterpret_cast<const xcb_atom_t*>(types.bytes.constData());
    const xcb_atom_t* const end = listed + types.bytes.size() / sizeof(xcb_atom_t);
    if (std::find(listed, end, utf8) != end) {
        const SelectionReading::Result text = reading.convert(utf8, deadline);
        return text.outcome == SelectionReading::Outcome::Read ? QString::fromUtf8(text.bytes) : QString();
    }
    // Older programs offer Latin-1 text only.
    if (std::find(listed, end, xcb_atom_t(XCB_ATOM_STRING)) != end) {
        const SelectionReading::Result text = reading.convert(XCB_ATOM_STRING, deadline);
        return text.outcome == SelectionReading::Outcome::Read ? QString::fromLatin1(text.bytes) : QString();
    }
    return {};
}

}  // namespace Kordex::desktop
