#include "desktop/Fonts.h"

#include <cstring>
#include <utility>

namespace Kordex::desktop {

QString installedFace(const char* family)
{
    static const std::pair<const char*, QString> faces[] = {
        {"Microsoft Sans Serif", QStringLiteral("Liberation Sans")},
        {"Trebuchet MS", QStringLiteral("Carlito")},
    };
    for (const auto& [named, face] : faces)
        if (std::strcmp(named, family) == 0)
            return face;
    return QString::fromLatin1(family);
}

}  // namespace Kordex::desktop
