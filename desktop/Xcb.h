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

// Sends the requests that intern the layer's own names, without waiting for
// the answers.
void internAtomsAhead(xcb_connection_t* c);
// The atom of name on connection c. The layer's own names are interned all
// at once, their answers read at the first need of any, and the window
// manager's name is asked along; another name costs a round trip of its own.
xcb_atom_t atom(xcb_connection_t* c, const char* name);
// The name the window manager announces on its _NET_SUPPORTING_WM_CHECK
// window; empty where none is announced.
QByteArray windowManagerName(xcb_connection_t* c);

}  // namespace Kordex::desktop
