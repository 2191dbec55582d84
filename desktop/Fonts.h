#pragma once

#include <QString>

namespace Kordex::desktop {

// The installed face that draws a family the forms name, or the family
// itself. The forms name the families of their home platform; these faces
// stand in: Liberation Sans is metric-compatible with Microsoft Sans Serif,
// and Carlito is a humanist sans of about Trebuchet MS's width.
//
// The installed face is named in the QFont itself rather than given as a
// substitution (QFont::insertSubstitution): Qt 6.4.2 looks a family up by
// its own name first and, where none is installed, asks fontconfig for all
// its fallbacks (a sort of every installed face) before it tries the
// substitutes, then asks once more for the substitute's fallbacks. On a
// desktop with a few thousand faces that was the larger part of building the
// first form.
QString installedFace(const char* family);

}  // namespace Kordex::desktop
