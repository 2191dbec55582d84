#pragma once

// The desktop layer's own way to the X server, for its sources alone: no
// header of the layer includes this, so xcb stays out of the folders above.

#include <xcb/xcb.h>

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

// The atom of name on connection c. The layer's own names are interned all
// at once, at the first need of any; another costs a round trip of its own.
xcb_atom_t atom(xcb_connection_t* c, const char* name);

}  // namespace Kordex::desktop
