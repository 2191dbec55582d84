#include "desktop/Xcb.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>

namespace Kordex::desktop {

namespace {
// The names the layer asks the window manager by. They are interned all at
// once: one round trip to the X server instead of one for each, which counts
// over a remote display. The requests go out as the first form is made
// (askAhead), and their answers are read at the first need of any, by when
// Qt's own waits for the X server have brought them in.
constexpr const char* KnownAtoms[] = {
    "_NET_FRAME_EXTENTS",          "_NET_REQUEST_FRAME_EXTENTS",   "_NET_WM_NAME",
    "UTF8_STRING",                 "_NET_WM_STATE",                "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_SUPPORTING_WM_CHECK",    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",    "_GTK_FRAME_EXTENTS",           "WM_STATE",
    "I3_FLOATING_WINDOW",
};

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

constexpr std::size_t knownAtomIndex(const char* name)
{
    for (std::size_t i = 0; i < std::size(KnownAtoms); ++i)
        if (std::string_view(KnownAtoms[i]) == name)
            return i;
    return std::size(KnownAtoms);
}

struct Interning {
    xcb_connection_t* connection = nullptr;
    bool answered = false;
    xcb_intern_atom_cookie_t asked[std::size(KnownAtoms)] = {};
    xcb_atom_t atoms[std::size(KnownAtoms)] = {};
};
Interning interning;

void startInterning(xcb_connection_t* c)
{
    if (interning.connection == c)
        return;
    interning = Interning();
    interning.connection = c;
    for (std::size_t i = 0; i < std::size(KnownAtoms); ++i)
        interning.asked[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(KnownAtoms[i])), KnownAtoms[i]);
    xcb_flush(c);
}
}  // namespace

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void internAtomsAhead(xcb_connection_t* c)
{
    startInterning(c);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    startInterning(c);
    if (!interning.answered) {
        for (std::size_t i = 0; i < std::size(KnownAtoms); ++i) {
            const auto answer = reply(xcb_intern_atom_reply(c, interning.asked[i], nullptr));
            interning.atoms[i] = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        interning.answered = true;
        managerNameAhead.ask(c, interning.atoms[knownAtomIndex("_NET_SUPPORTING_WM_CHECK")],
                             interning.atoms[knownAtomIndex("_NET_WM_NAME")],
                             interning.atoms[knownAtomIndex("UTF8_STRING")]);
    } else {
        managerNameAhead.step();
    }
    for (std::size_t i = 0; i < std::size(KnownAtoms); ++i)
        if (std::strcmp(KnownAtoms[i], name) == 0)
            return interning.atoms[i];
    const auto answer = reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray windowManagerName(xcb_connection_t* c)
{
    // The layer's atoms interned, the name has been asked.
    (void)atom(c, "_NET_WM_NAME");
    return managerNameAhead.name();
}

}  // namespace Kordex::desktop
