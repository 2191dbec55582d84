#pragma once

// The desktop layer's own way to the X server, for its sources alone: no
// header of the layer includes this, so xcb stays out of the folders above.

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <memory>

namespace Kordex::desktop {

// The X connection of Qt's xcb platform; null on every other platform.
xcb_connection_t* connection();

// A reply of the X server, freed with its holder.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* answer)
{
    return {answer, &std::free};
}

// The client a window belongs to: every window of a client has an id from the
// client's own range.
xcb_window_t clientOf(xcb_connection_t* c, xcb_window_t window);
// Whether the window is one of this program's own connection.
bool madeHere(xcb_connection_t* c, xcb_window_t window);

// The names the layer asks the X server by.
enum class Atom {
    Clipboard,
    Incr,
    Targets,
    Utf8String,
    KordexPaste,
    WmState,
    NetSupportingWmCheck,
    NetWmName,
    NetWmState,
    NetWmStateMaximizedVert,
    NetWmStateMaximizedHorz,
    NetWmStateSkipTaskbar,
    NetWmStateSkipPager,
    NetFrameExtents,
    NetRequestFrameExtents,
    GtkFrameExtents,
    I3FloatingWindow,
    Count
};

// Sends the requests that intern the layer's names, without waiting for the
// answers.
void internAtomsAhead(xcb_connection_t* c);
// The atom of a name on connection c. The names are interned all at once,
// their answers read at the first need of any, and the window manager's name
// is asked along.
xcb_atom_t atom(xcb_connection_t* c, Atom name);
// The name the window manager announces on its _NET_SUPPORTING_WM_CHECK
// window; empty where none is announced.
QByteArray windowManagerName(xcb_connection_t* c);

}  // namespace Kordex::desktop
