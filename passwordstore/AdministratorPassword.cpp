#include "passwordstore/AdministratorPassword.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Kordex {

int (*AdministratorPassword::syncToDisk)(int fd) = ::fsync;

namespace {

using Change = AdministratorPassword::Change;
using Verdict = AdministratorPassword::Verdict;

constexpr const char* StoreFileName = "administrator-password";
constexpr const char* LockFileName = ".administrator-password.lock";
constexpr mode_t OwnerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t OwnerOnlyFolder = S_IRWXU;
constexpr mode_t GroupAndOther = S_IRWXG | S_IRWXO;
// One hash line fits in crypto_pwhash_STRBYTES; reading one byte more tells
// a longer file apart, and nothing beyond that is ever read.
constexpr size_t ReadBound = crypto_pwhash_STRBYTES + 1;

// What a change writes, and up to how much more a stored hash may ask for,
// so that a later version can raise the costs. Beyond that a store is
// damage: verifying it would hold the login for minutes or fail for memory.
constexpr unsigned long long WrittenPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t WrittenMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
constexpr quint64 CostMargin = 4;
constexpr quint64 MostMemoryKiB = WrittenMemory / 1024 * CostMargin;
constexpr quint64 MostPasses = WrittenPasses * CostMargin;
constexpr quint64 MostLanes = 1 * CostMargin;

// How long a change waits for another window's change to end.
constexpr int LockWaitMs = 2000;
constexpr int LockRetryMs = 10;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString initialPassword()
{
    const QString configured = qEnvironmentVariable("KORDEX_INITIAL_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("admin") : configured;
}

// The password as it is hashed: its UTF-16 code units, low byte first, so
// that two entries match exactly when they have the same characters,
// whatever they contain, and a store reads the same on every processor.
// The copy is wiped once it has been hashed.
class PasswordBytes {
public:
    explicit PasswordBytes(const QString& password) : bytes_(password.size() * 2, Qt::Uninitialized)
    {
        qToLittleEndian<char16_t>(password.utf16(), password.size(), bytes_.data());
    }
    ~PasswordBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray parentOf(const QByteArray& path)
{
    return QByteArray::fromStdString(std::filesystem::path(path.toStdString()).parent_path().string());
}

QString shown(const QByteArray& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int retryOnInterrupt(const auto& call)
{
    int result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Whether the costs a hash names stay within what a change may write.
bool affordable(const QByteArray& hash)
{
    static const QRegularExpression costs(
        QStringLiteral(R"(^\$argon2id?\$(?:v=\d+\$)?m=(\d{1,10}),t=(\d{1,10}),p=(\d{1,10})\$)"));
    const QRegularExpressionMatch named = costs.match(QString::fromLatin1(hash));
    return named.hasMatch() && named.captured(1).toULongLong() <= MostMemoryKiB
           && named.captured(2).toULongLong() <= MostPasses && named.captured(3).toULongLong() <= MostLanes;
}

enum class Lookup { Absent, Present, Damaged };

// What lies at path, links followed: an entry of the wanted type, nothing at
// all, or damage. Nothing at all means no entry at path and a real folder as
// the nearest existing entry above it; a link that leads nowhere, or a file
// where a folder of the path belongs, is damage, as is anything that cannot
// be looked at.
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

struct Stored {
    Lookup state;
    QByteArray hash;  // when Present

    bool operator==(const Stored&) const = default;
};

// The stored hash. Never blocks: a FIFO or device is refused before it is
// opened, the open does not wait for a writer in case one was put there
// meanwhile, and what was opened must still be a regular file.
Stored readStore(const QByteArray& path)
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
    QByteArray content(ReadBound, '\0');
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
    if (content.size() > qsizetype(crypto_pwhash_STRBYTES) || !content.endsWith('\n'))
        return {Lookup::Damaged, {}};
    content.chop(1);
    if (content.isEmpty() || content.contains('\0')
        || crypto_pwhash_str_needs_rehash(content.constData(), WrittenPasses, WrittenMemory) < 0
        || !affordable(content))
        return {Lookup::Damaged, {}};
    return {Lookup::Present, content};
}

Verdict verify(const Stored& stored, const QString& entered)
{
    switch (stored.state) {
    case Lookup::Absent:
        return entered == initialPassword() ? Verdict::Matches : Verdict::DoesNotMatch;
    case Lookup::Damaged:
        return Verdict::StoreUnreadable;
    case Lookup::Present:
        break;
    }
    if (!sodiumReady())
        return Verdict::StoreUnreadable;
    const PasswordBytes bytes(entered);
    return crypto_pwhash_str_verify(stored.hash.constData(), bytes.data(), bytes.size()) == 0
               ? Verdict::Matches
               : Verdict::DoesNotMatch;
}

// Creates the store's folder, readable by its owner only, and the folders
// above it as any program would; 0 or the system's error.
int makeFolder(const QByteArray& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(parentOf(folder).toStdString()), error);
    if (error)
        return error.value();
    return ::mkdir(folder.constData(), OwnerOnlyFolder) == 0 ? 0 : errno;
}

// Takes group and other access away from path, never adding any: what the
// owner has taken from itself stays taken.
int withdrawGroupAndOther(const QByteArray& path)
{
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return errno;
    if ((status.st_mode & GroupAndOther) == 0)
        return 0;
    return ::chmod(path.constData(), status.st_mode & 07777 & ~GroupAndOther) == 0 ? 0 : errno;
}

// The store's folder locked for one change, so that the changes of two
// Kordex windows come one after the other. The lock is a flock on a file in
// the folder: the system drops it when its holder ends, so a crashed holder
// leaves no stale lock, and the holder removes the file before it lets go.
// Whoever locked a file that was removed meanwhile tries again with the file
// now there. The wait is bounded, so a holder that hangs cannot freeze
// another window.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.constData());
        ::close(fd_);
    }

    // Empty once locked, otherwise why not.
    QString acquire(const QByteArray& folder)
    {
        const QByteArray path = folder + '/' + LockFileName;
        const QDeadlineTimer deadline(LockWaitMs);
        for (;;) {
            // Never through a link, and never waiting on what is no file.
            const int fd = retryOnInterrupt([&] {
                return ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              OwnerOnlyFile);
            });
            if (fd < 0 && errno == ELOOP)
                return QStringLiteral("the folder %1 cannot be locked: %2 is a link").arg(shown(folder), shown(path));
            if (fd < 0)
                return QStringLiteral("no file can be written in the folder %1: %2")
                    .arg(shown(folder), systemError(errno));
            struct stat locked {};
            if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
                ::close(fd);
                return QStringLiteral("the folder %1 cannot be locked: %2 is no file").arg(shown(folder), shown(path));
            }
            if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
                struct stat there {};
                if (::lstat(path.constData(), &there) == 0 && there.st_dev == locked.st_dev
                    && there.st_ino == locked.st_ino) {
                    fd_ = fd;
                    path_ = path;
                    return {};
                }
                // Its holder removed it meanwhile: the next one is the lock.
                ::close(fd);
            } else {
                const int error = errno;
                ::close(fd);
                if (error != EWOULDBLOCK)
                    return QStringLiteral("the folder %1 cannot be locked: %2").arg(shown(folder), systemError(error));
                QThread::msleep(LockRetryMs);
            }
            if (deadline.hasExpired())
                return QStringLiteral("another Kordex window kept the folder %1 locked for more than %2 seconds")
                    .arg(shown(folder))
                    .arg(LockWaitMs / 1000);
        }
    }

private:
    int fd_ = -1;
    QByteArray path_;
};

// 0 or the system's error.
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

// Replaces target by line: QSaveFile writes a new file beside it and renames
// it over the old one only once it is complete, so a crash or a full disk
// leaves the previous password in force. Empty on success, otherwise why not.
QString save(const QByteArray& target, const QString& shownFile, mode_t mode, const QByteArray& line)
{
    const auto cannotWrite = [&](const QString& reason) {
        return QStringLiteral("the file %1 cannot be written: %2").arg(shownFile, reason);
    };
    QSaveFile file(QFile::decodeName(target));
    // Unbuffered, so that a short write on a full disk fails the write itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(file.errorString());
    // QSaveFile gives a new file 0666 less the umask, and an old file's
    // permissions as they were; the store's are tightened before a byte is in.
    if (::fchmod(file.handle(), mode) != 0)
        return cannotWrite(systemError(errno));
    // Written to the handle: a QSaveFile write that stops partway, as on a
    // full disk, returns the bytes it wrote with no reason (Qt 6.4.2), and the
    // reason is what the administrator needs.
    if (const int error = writeAll(file.handle(), line))
        return cannotWrite(systemError(error));
    // QSaveFile::commit (Qt 6.4.2) ignores a failed fsync and renames anyway,
    // which could put a file that never reached the disk in the old one's place.
    if (AdministratorPassword::syncToDisk(file.handle()) != 0)
        return cannotWrite(systemError(errno));
    if (!file.commit())
        return cannotWrite(file.errorString());
    return {};
}

// Makes the rename itself durable with the folder that holds it; empty on
// success, otherwise why not.
QString syncFolder(const QByteArray& folder)
{
    const int fd = retryOnInterrupt([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (AdministratorPassword::syncToDisk(fd) != 0)
            error = errno;
        ::close(fd);
    }
    if (!error)
        return {};
    return QStringLiteral("the folder %1 cannot be written to disk: %2").arg(shown(folder), systemError(error));
}

}  // namespace

QString AdministratorPassword::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

AdministratorPassword::AdministratorPassword(QString folder) : folder_(std::move(folder)) {}

QString AdministratorPassword::filePath() const
{
    return QDir(folder_).filePath(QString::fromLatin1(StoreFileName));
}

AdministratorPassword::Verdict AdministratorPassword::check(const QString& entered) const
{
    return verify(readStore(nativePath(filePath())), entered);
}

AdministratorPassword::Change AdministratorPassword::change(const QString& current, const QString& newPassword,
                                                            QString* failure) const
{
    return store(&current, newPassword, failure);
}

bool AdministratorPassword::replace(const QString& newPassword, QString* failure) const
{
    return store(nullptr, newPassword, failure) == Change::Done;
}

AdministratorPassword::Change AdministratorPassword::store(const QString* current, const QString& newPassword,
                                                           QString* failure) const
{
    const auto fail = [failure](Change outcome, const QString& why) {
        if (failure)
            *failure = why;
        return outcome;
    };
    if (!sodiumReady())
        return fail(Change::Failed, QStringLiteral("the password library could not be initialised"));

    // The current password is checked before the lock, and the lock then
    // only has to show that the store is still the one it matched: the lock
    // is held for a moment, not for an Argon2 verification.
    const QByteArray storePath = nativePath(filePath());
    Stored matched{Lookup::Absent, {}};
    if (current) {
        matched = readStore(storePath);
        switch (verify(matched, *current)) {
        case Verdict::Matches:
            break;
        case Verdict::DoesNotMatch:
            return fail(Change::ChangedElsewhere, QStringLiteral("the current password no longer matches"));
        case Verdict::StoreUnreadable:
            return fail(Change::StoreUnreadable, unreadableMessage());
        }
    }

    char hash[crypto_pwhash_STRBYTES];
    {
        const PasswordBytes bytes(newPassword);
        if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), WrittenPasses, WrittenMemory) != 0)
            return fail(Change::Failed, QStringLiteral("there is not enough memory to compute the password hash"));
    }

    const QByteArray folder = nativePath(folder_);
    if (lookUp(folder, S_IFDIR) != Lookup::Present) {
        if (const int error = makeFolder(folder))
            return fail(Change::Failed,
                        QStringLiteral("the folder %1 cannot be created: %2").arg(shown(folder), systemError(error)));
    }
    if (const int error = withdrawGroupAndOther(folder))
        return fail(Change::Failed,
                    QStringLiteral("the folder %1 cannot be protected: %2").arg(shown(folder), systemError(error)));

    FolderLock lock;
    if (const QString why = lock.acquire(folder); !why.isEmpty())
        return fail(Change::Failed, why);
    if (current) {
        const Stored now = readStore(storePath);
        if (now.state == Lookup::Damaged)
            return fail(Change::StoreUnreadable, unreadableMessage());
        if (now != matched)
            return fail(Change::ChangedElsewhere,
                        QStringLiteral("the store changed since the current password was checked"));
    }

    // A linked store file is replaced where the link leads, so the link stays.
    QByteArray target = storePath;
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing) {
        char* resolved = ::realpath(target.constData(), nullptr);
        // A file its owner made read-only is not changed either.
        if (!resolved || ::access(resolved, W_OK) != 0) {
            const int error = errno;
            std::free(resolved);
            return fail(Change::Failed,
                        QStringLiteral("the file %1 cannot be written: %2").arg(shown(storePath), systemError(error)));
        }
        target = resolved;
        std::free(resolved);
    }

    QByteArray line(hash);
    line.append('\n');
    const mode_t mode = replacing ? old.st_mode & OwnerOnlyFile : OwnerOnlyFile;
    if (const QString why = save(target, shown(storePath), mode, line); !why.isEmpty())
        return fail(Change::Failed, why);
    if (const QString why = syncFolder(parentOf(target)); !why.isEmpty())
        return fail(Change::NotOnDisk, why);
    return Change::Done;
}

QString AdministratorPassword::unreadableMessage() const
{
    return QStringLiteral("The administrator password file %1 cannot be read, so no password can be accepted.\n\n"
                          "Restore the file from a backup, or delete it to return to the initial password "
                          "and change that password at once after logging in.")
        .arg(QDir::toNativeSeparators(filePath()));
}

}  // namespace Kordex
