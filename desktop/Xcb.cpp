#include "desktop/Xcb.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstring>
#include <iterator>

namespace Kordex::desktop {

namespace {
// The names as the X server knows them, in the order of Atom. They are
// interned all at once: one round trip to the X server instead of one for
// each, which counts over a remote display. The requests go out as the
// application starts (askAhead), and their answers are read at the first need
// of any, by when Qt's own waits for the X server have brought them in.
struct AtomName {
    Atom atom;
    const char* name;
};
constexpr AtomName AtomNames[] = {
    {Atom::Clipboard, "CLIPBOARD"},
    {Atom::Incr, "INCR"},
    {Atom::Targets, "TARGETS"},
    {Atom::Utf8String, "UTF8_STRING"},
    {Atom::KordexPaste, "KORDEX_PASTE"},
    {Atom::WmState, "WM_STATE"},
    {Atom::NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
    {Atom::NetWmName, "_NET_WM_NAME"},
    {Atom::NetWmState, "_NET_WM_STATE"},
    {Atom::NetWmStateMaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT"},
    {Atom::NetWmStateMaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ"},
    {Atom::NetWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
    {Atom::NetWmStateSkipPager, "_NET_WM_STATE_SKIP_PAGER"},
    {Atom::NetFrameExtents, "_NET_FRAME_EXTENTS"},
    {Atom::NetRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS"},
    {Atom::GtkFrameExtents, "_GTK_FRAME_EXTENTS"},
    {Atom::I3FloatingWindow, "I3_FLOATING_WINDOW"},
};
constexpr std::size_t AtomCount = std::size_t(Atom::Count);
static_assert(std::size(AtomNames) == AtomCount);
static_assert([] {
    for (std::size_t i = 0; i < AtomCount; ++i)
        if (AtomNames[i].atom != Atom(i))
            return false;
    return true;
}());

// The window manager's name takes two questions, the second about the
// answer to the first. Both are asked ahead, each as soon as it can be, from
// the moment the layer's atoms are known, and an answer is taken only once it
// has come in, as the layer goes about its other work: by the time a form
// needs the name, reading it costs no wait on the X server (two otherwise,
// which a remote display feels).
class ManagerNameAhead {
public:
    void ask(xcb_connection_t* c, xcb_atom_t check, xcb_atom_t nameProperty, xcb_atom_t utf8)
    {
        *this = ManagerNameAhead();
        connection_ = c;
        nameProperty_ = nameProperty;
        utf8_ = utf8;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        checkRequest_ = xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1).sequence;
        xcb_flush(c);
    }
    // Takes what has come in, without waiting.
    void step() { advance(false); }
    // Empty where none is announced.
    const QByteArray& name()
    {
        advance(true);
        return name_;
    }

private:
    void advance(bool wait)
    {
        if (checkRequest_) {
            void* answered = nullptr;
            if (!take(checkRequest_, wait, answered))
                return;
            checkRequest_ = 0;
            const auto check = reply(static_cast<xcb_get_property_reply_t*>(answered));
            if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) != 4)
                return;
            const xcb_window_t manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
            nameRequest_ = xcb_get_property(connection_, 0, manager, nameProperty_, utf8_, 0, 64).sequence;
            xcb_flush(connection_);
        }
        if (nameRequest_) {
            void* answered = nullptr;
            if (!take(nameRequest_, wait, answered))
                return;
            nameRequest_ = 0;
            const auto name = reply(static_cast<xcb_get_property_reply_t*>(answered));
            if (name && name->format == 8)
                name_ = QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                                   xcb_get_property_value_length(name.get()));
        }
    }

    // Whether the answer to request is in (then in answer, or null for an
    // error), waiting for it where told to.
    bool take(unsigned int request, bool wait, void*& answer) const
    {
        xcb_generic_error_t* error = nullptr;
        if (wait)
            answer = xcb_wait_for_reply(connection_, request, &error);
        else if (!xcb_poll_for_reply(connection_, request, &answer, &error))
            return false;
        std::free(error);
        return true;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t nameProperty_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    unsigned int checkRequest_ = 0;
    unsigned int nameRequest_ = 0;
    QByteArray name_;
};

ManagerNameAhead managerNameAhead;

struct Interning {
    xcb_connection_t* connection = nullptr;
    bool answered = false;
    xcb_intern_atom_cookie_t asked[AtomCount] = {};
    xcb_atom_t atoms[AtomCount] = {};
};
Interning interning;

void startInterning(xcb_connection_t* c)
{
    if (interning.connection == c)
        return;
    interning = Interning();
    interning.connection = c;
    for (std::size_t i = 0; i < AtomCount; ++i) {
        const char* const name = AtomNames[i].name;
        interning.asked[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    }
    xcb_flush(c);
}
}  // namespace

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t clientOf(xcb_connection_t* c, xcb_window_t window)
{
    return window & ~xcb_get_setup(c)->resource_id_mask;
}

bool madeHere(xcb_connection_t* c, xcb_window_t window)
{
    return clientOf(c, window) == xcb_get_setup(c)->resource_id_base;
}

void internAtomsAhead(xcb_connection_t* c)
{
    startInterning(c);
}

xcb_atom_t atom(xcb_connection_t* c, Atom name)
{
    startInterning(c);
    if (!interning.answered) {
        for (std::size_t i = 0; i < AtomCount; ++i) {
            const auto answer = reply(xcb_intern_atom_reply(c, interning.asked[i], nullptr));
            interning.atoms[i] = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        interning.answered = true;
        managerNameAhead.ask(c, interning.atoms[std::size_t(Atom::NetSupportingWmCheck)],
                             interning.atoms[std::size_t(Atom::NetWmName)],
                             interning.atoms[std::size_t(Atom::Utf8String)]);
    } else {
        managerNameAhead.step();
    }
    return interning.atoms[std::size_t(name)];
}

QByteArray windowManagerName(xcb_connection_t* c)
{
    // The layer's atoms interned, the name has been asked.
    (void)atom(c, Atom::NetWmName);
    return managerNameAhead.name();
}

}  // namespace Kordex::desktop
