#pragma once

#include <QByteArray>

namespace Kordex {

// A folder locked for one change, so that the changes of two Kordex windows
// come one after the other. The lock is a flock on a file in the folder: the
// system drops it when its holder ends, so a crashed holder leaves no stale
// lock, and the holder removes the file before it lets go. Whoever locked a
// file that was removed meanwhile tries again with the file now there. The
// wait is bounded, so a holder that hangs cannot freeze another window.
class FolderLock {
public:
    enum class Outcome {
        Locked,
        // Another holder kept it for the whole wait.
        HeldElsewhere,
        // The lock file's path is a link, which is never followed.
        Link,
        // Something that is no regular file lies at the lock file's path.
        NoFile,
        // The lock file cannot be opened or created; error() says why.
        NotOpened,
        // The lock cannot be taken; error() says why.
        NotLocked,
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Locks through the file at lockFile, waiting at most waitMs for another
    // holder to let go.
    Outcome acquire(const QByteArray& lockFile, int waitMs);

    // The system's reason for the last NotOpened or NotLocked.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
    QByteArray path_;
};

}  // namespace Kordex
