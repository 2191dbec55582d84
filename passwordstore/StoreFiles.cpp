#include "passwordstore/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Kordex::storeFiles {

int (*syncToDisk)(int fd) = ::fsync;

namespace {

constexpr mode_t GroupAndOther = S_IRWXG | S_IRWXO;
// What a program gives the folders above its own: all access, less the umask.
constexpr mode_t AnyProgramsFolder = S_IRWXU | S_IRWXG | S_IRWXO;

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

int writeAll(int fd, const QByteArray& data)
{
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

int syncFolder(const QByteArray& folder)
{
    const int fd = retryOnInterrupt([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return errno;
    const int error = syncToDisk(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray parentOf(const QByteArray& path)
{
    return QByteArray::fromStdString(std::filesystem::path(path.toStdString()).parent_path().string());
}

Lookup lookUp(const QByteArray& path, mode_t wantedType)
{
    struct stat status {};
    if (::stat(path.constData(), &status) == 0)
        return (status.st_mode & S_IFMT) == wantedType ? Lookup::Present : Lookup::Damaged;
    if (errno != ENOENT && errno != ENOTDIR)
        return Lookup::Damaged;
    for (QByteArray entry = path;; entry = parentOf(entry)) {
        struct stat own {};
        if (::lstat(entry.constData(), &own) == 0) {
            if (entry == path)
                return Lookup::Damaged;
            return ::stat(entry.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? Lookup::Absent
                                                                                       : Lookup::Damaged;
        }
        if (errno != ENOENT && errno != ENOTDIR)
            return Lookup::Damaged;
    }
}

Content readRegularFile(const QByteArray& path, qsizetype bound)
{
    const Lookup state = lookUp(path, S_IFREG);
    if (state != Lookup::Present)
        return {state, {}};
    const int fd =
        retryOnInterrupt([&] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0)
        return {Lookup::Damaged, {}};
    struct stat status {};
    bool readable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    QByteArray content(bound, '\0');
    qsizetype got = 0;
    while (readable && got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
        if (n == 0)
            break;
        if (n > 0)
            got += n;
        else if (errno != EINTR)
            readable = false;
    }
    ::close(fd);
    if (!readable)
        return {Lookup::Damaged, {}};
    content.truncate(got);
    return {Lookup::Present, content};
}

int makeFolders(const QByteArray& folder, mode_t mode)
{
    if (isFolder(folder))
        return 0;
    const QByteArray parent = parentOf(folder);
    if (parent != folder && !isFolder(parent)) {
        if (const int error = makeFolders(parent, AnyProgramsFolder))
            return error;
    }
    if (::mkdir(folder.constData(), mode) == 0)
        return 0;
    // Another program may have made it since it was looked at.
    const int error = errno;
    return error == EEXIST && isFolder(folder) ? 0 : error;
}

int withdrawGroupAndOther(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return errno;
    if ((status.st_mode & GroupAndOther) == 0)
        return 0;
    return ::chmod(path.constData(), status.st_mode & 07777 & ~GroupAndOther) == 0 ? 0 : errno;
}

// The new content goes to a file of its own beside target, reaches the disk,
// and only then is renamed over target, with the folder synced after it: a
// crash, a full disk or a failed sync leaves the previous content in place.
// The sequence is written out rather than left to QSaveFile, whose commit
// hides what the administrator must be told. Measured on Qt 6.4.2 with a
// plain program (the first is pinned by a test that fails once Qt mends it):
// - a 97-byte write under an 8-byte file size limit, as on a full disk:
//   buffered, write() returns 97, and commit() returns true and puts the
//   8-byte file in the old one's place; unbuffered, write() returns 8 and
//   commit() still succeeds; errorString() says "Unknown error" throughout,
//   while the system's reason is what the administrator needs;
// - with the sync failing (EIO), commit() returns true and renames the file
//   that never reached the disk over the old one;
// - a commit syncs the file once and the folder never, so the rename itself
//   may be lost in a power cut after the change was reported done.
Replacement replaceDurably(const QByteArray& target, mode_t mode, const QByteArray& content)
{
    const QByteArray folder = parentOf(target);
    QByteArray temporary = folder + "/." + QByteArray::fromStdString(
                                               std::filesystem::path(target.toStdString()).filename().string())
                           + ".XXXXXX";
    // Made owner-only and exclusively, so nothing else holds it. Not retried
    // on an interrupt: a failed call may have filled in the template.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {Replacement::FileNotWritten, errno};
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(fd, content);
    if (!error && syncToDisk(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return {Replacement::FileNotWritten, error};
    }
    if (const int notSynced = syncFolder(folder))
        return {Replacement::FolderNotOnDisk, notSynced};
    return {Replacement::Done, 0};
}

}  // namespace Kordex::storeFiles
