#include "desktop/WindowIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace Kordex::desktop {

QIcon iconFromImages(const QString& folder)
{
    // Each is read as the PNG it is: asked to find an image's format itself
    // (as QIcon::addFile does), Qt 6.4.2 loads every image format plugin, and
    // libjpeg with them, to ask each whether it reads PNG.
    QIcon icon;
    for (const QFileInfo& image : QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
        QImageReader reader(image.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace Kordex::desktop
