#include "desktop/Xcb.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstring>
#include <iterator>

namespace Kordex::desktop {

namespace {
// The names the layer asks the window manager by. They are interned all at
// once, at the first need of any: one round trip to the X server instead of
// one for each, which counts over a remote display.
constexpr const char* KnownAtoms[] = {
    "_NET_FRAME_EXTENTS",          "_NET_REQUEST_FRAME_EXTENTS",   "_NET_WM_NAME",
    "UTF8_STRING",                 "_NET_WM_STATE",                "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_SUPPORTING_WM_CHECK",    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
};
}  // namespace

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    constexpr std::size_t Known = std::size(KnownAtoms);
    static xcb_connection_t* internedFor = nullptr;
    static xcb_atom_t interned[Known] = {};
    if (internedFor != c) {
        xcb_intern_atom_cookie_t cookies[Known];
        for (std::size_t i = 0; i < Known; ++i)
            cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(KnownAtoms[i])), KnownAtoms[i]);
        for (std::size_t i = 0; i < Known; ++i) {
            const auto answer = reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
            interned[i] = answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        internedFor = c;
    }
    for (std::size_t i = 0; i < Known; ++i)
        if (std::strcmp(KnownAtoms[i], name) == 0)
            return interned[i];
    const auto answer = reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace Kordex::desktop
