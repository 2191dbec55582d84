#pragma once

// The configuration folder a test program starts with: empty, but for the
// settings a run brings of its own (the font or colour scheme a platform
// theme reads there), the files under KORDEX_DESKTOP_CONFIG. Platform themes
// read the configuration home alone (qt6ct 0.10), so those settings are
// copied into it before the application exists.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace Kordex::test {

inline void startConfigHome(const QString& config)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString own = qEnvironmentVariable("KORDEX_DESKTOP_CONFIG");
    if (own.isEmpty())
        return;
    for (QDirIterator file(own, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const QString target = config + u'/' + QDir(own).relativeFilePath(file.next());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file.filePath(), target);
    }
}

}  // namespace Kordex::test
