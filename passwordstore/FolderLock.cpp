#include "passwordstore/FolderLock.h"

#include "passwordstore/StoreFiles.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kordex {

using storeFiles::retryOnInterrupt;

namespace {

constexpr int RetryMs = 10;

}  // namespace

FolderLock::~FolderLock()
{
    if (fd_ < 0)
        return;
    ::unlink(path_.constData());
    ::close(fd_);
}

FolderLock::Outcome FolderLock::acquire(const QByteArray& lockFile, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Never through a link, and never waiting on what is no file.
        const int fd = retryOnInterrupt([&] {
            return ::open(lockFile.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
        });
        if (fd < 0) {
            error_ = errno;
            return error_ == ELOOP ? Outcome::Link : Outcome::NotOpened;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return Outcome::NoFile;
        }
        if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
            struct stat there {};
            if (::lstat(lockFile.constData(), &there) == 0 && there.st_dev == locked.st_dev
                && there.st_ino == locked.st_ino) {
                fd_ = fd;
                path_ = lockFile;
                return Outcome::Locked;
            }
            // Its holder removed it meanwhile: the next one is the lock.
            ::close(fd);
        } else {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                error_ = error;
                return Outcome::NotLocked;
            }
            QThread::msleep(RetryMs);
        }
        if (deadline.hasExpired())
            return Outcome::HeldElsewhere;
    }
}

}  // namespace Kordex
