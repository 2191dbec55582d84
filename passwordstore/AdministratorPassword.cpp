#include "passwordstore/AdministratorPassword.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Kordex {

namespace {

constexpr const char* StoreFileName = "administrator-password";
constexpr mode_t OwnerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t OwnerOnlyFolder = S_IRWXU;
constexpr mode_t GroupAndOther = S_IRWXG | S_IRWXO;
// One hash line fits in crypto_pwhash_STRBYTES; reading one byte more tells
// a longer file apart, and nothing beyond that is ever read.
constexpr size_t ReadBound = crypto_pwhash_STRBYTES + 1;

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

// The password is hashed as its UTF-16 code units, so that two entries match
// exactly when they have the same characters, whatever they contain.
const char* passwordBytes(const QString& password)
{
    return reinterpret_cast<const char*>(password.utf16());
}

unsigned long long passwordLength(const QString& password)
{
    return static_cast<unsigned long long>(password.size()) * sizeof(char16_t);
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray parentOf(const QByteArray& path)
{
    return QByteArray::fromStdString(std::filesystem::path(path.toStdString()).parent_path().string());
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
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
};

// The stored hash. Never blocks: a FIFO or device is refused before it is
// opened, the open does not wait for a writer in case one was put there
// meanwhile, and what was opened must still be a regular file.
Stored readStore(const QByteArray& path)
{
    const Lookup state = lookUp(path, S_IFREG);
    if (state != Lookup::Present)
        return {state, {}};
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
        || crypto_pwhash_str_needs_rehash(content.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return {Lookup::Damaged, {}};
    return {Lookup::Present, content};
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

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        written += n;
    }
    return true;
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
    const Stored stored = readStore(nativePath(filePath()));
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
    return crypto_pwhash_str_verify(stored.hash.constData(), passwordBytes(entered), passwordLength(entered)) == 0
               ? Verdict::Matches
               : Verdict::DoesNotMatch;
}

bool AdministratorPassword::replace(const QString& newPassword, QString* failure) const
{
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return false;
    };
    if (!sodiumReady())
        return fail(QStringLiteral("the password library could not be initialised"));

    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, passwordBytes(newPassword), passwordLength(newPassword),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return fail(QStringLiteral("there is not enough memory to compute the password hash"));

    const QByteArray folder = nativePath(folder_);
    const QString shownFolder = QDir::toNativeSeparators(folder_);
    if (lookUp(folder, S_IFDIR) != Lookup::Present) {
        if (const int error = makeFolder(folder))
            return fail(QStringLiteral("the folder %1 cannot be created: %2").arg(shownFolder, systemError(error)));
    }
    if (const int error = withdrawGroupAndOther(folder))
        return fail(QStringLiteral("the folder %1 cannot be protected: %2").arg(shownFolder, systemError(error)));

    // A linked store file is replaced where the link leads, so the link stays.
    QByteArray target = nativePath(filePath());
    const QString shownFile = QDir::toNativeSeparators(filePath());
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing) {
        char* resolved = ::realpath(target.constData(), nullptr);
        // A file its owner made read-only is not changed either.
        if (!resolved || ::access(resolved, W_OK) != 0) {
            const int error = errno;
            std::free(resolved);
            return fail(QStringLiteral("the file %1 cannot be written: %2").arg(shownFile, systemError(error)));
        }
        target = resolved;
        std::free(resolved);
    }

    // The new hash goes into a file of its own beside the old one, which it
    // replaces only once it is complete on disk: a crash or a full disk
    // leaves the previous password in force.
    const QByteArray targetFolder = parentOf(target);
    QByteArray temporary = targetFolder + "/." + StoreFileName + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("no file can be written in the folder %1: %2")
                        .arg(QDir::toNativeSeparators(QFile::decodeName(targetFolder)), systemError(errno)));
    QByteArray line(hash);
    line.append('\n');
    const mode_t mode = replacing ? old.st_mode & OwnerOnlyFile : OwnerOnlyFile;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, line) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return fail(QStringLiteral("the file %1 cannot be written: %2").arg(shownFile, systemError(error)));
    }
    // The rename itself reaches the disk with its folder.
    const int folderFd = ::open(targetFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

QString AdministratorPassword::unreadableMessage() const
{
    return QStringLiteral("The administrator password file %1 cannot be read, so no password can be accepted.\n\n"
                          "Restore the file from a backup, or delete it to return to the initial password "
                          "and change that password at once after logging in.")
        .arg(QDir::toNativeSeparators(filePath()));
}

}  // namespace Kordex
