#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <sys/types.h>

// The file handling under the administrator password store: looking at what
// lies at a path without ever blocking, creating folders next to other
// programs doing the same, and replacing a file so that it survives a crash
// or a power cut. Paths are native, absolute and clean; errors are the
// system's errno values, 0 meaning none.
namespace Kordex::storeFiles {

// Calls call, a system call, again for as long as a signal interrupts it.
int retryOnInterrupt(const auto& call)
{
    int result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

QByteArray nativePath(const QString& path);
QByteArray parentOf(const QByteArray& path);

enum class Lookup { Absent, Present, Damaged };

// What lies at path, links followed: an entry of the wanted type, nothing at
// all, or damage. Nothing at all means no entry at path and a real folder as
// the nearest existing entry above it; a link that leads nowhere, or a file
// where a folder of the path belongs, is damage, as is anything that cannot
// be looked at.
Lookup lookUp(const QByteArray& path, mode_t wantedType);

struct Content {
    Lookup state;
    QByteArray bytes;  // when Present: at most the bound asked for
};

// The first bound bytes of the regular file at path. Never blocks: a FIFO or
// device is refused before it is opened, the open does not wait for a writer
// in case one was put there meanwhile, and what was opened must still be a
// regular file; anything else is damage.
Content readRegularFile(const QByteArray& path, qsizetype bound);

// Makes folder with mode, and the folders above it as any program would.
// Another program that makes any of them at the same moment is no failure:
// what counts is that a folder is there afterwards.
int makeFolders(const QByteArray& folder, mode_t mode);

// Takes group and other access away from path, never adding any: what the
// owner has taken from itself stays taken.
int withdrawGroupAndOther(const QByteArray& path);

struct Replacement {
    enum Stage {
        Done,
        // Nothing changed: the previous content is still in place.
        FileNotWritten,
        // The new content is in place, but the rename may not have reached the
        // disk: after a power cut the previous content may be back.
        FolderNotOnDisk,
    };
    Stage stage;
    int error;
};

// Replaces the file at target, which is no link, by content with mode.
Replacement replaceDurably(const QByteArray& target, mode_t mode, const QByteArray& content);

// Makes what was written to a file or a folder durable: fsync, unless a test
// puts a failing one in its place, as no file system at hand fails it on
// demand.
extern int (*syncToDisk)(int fd);

}  // namespace Kordex::storeFiles
