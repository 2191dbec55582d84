#pragma once

class QIcon;
class QString;

namespace Kordex::desktop {

// The icon made of the PNG images in folder, each at its own size.
QIcon iconFromImages(const QString& folder);

}  // namespace Kordex::desktop
