#include "passwordstore/AdministratorPassword.h"

#include "passwordstore/FolderLock.h"
#include "passwordstore/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Kordex {

namespace {

using Change = AdministratorPassword::Change;
using Verdict = AdministratorPassword::Verdict;
using storeFiles::Lookup;

constexpr const char* StoreFileName = "administrator-password";
constexpr const char* LockFileName = ".administrator-password.lock";
constexpr mode_t OwnerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t OwnerOnlyFolder = S_IRWXU;

// How long a change waits for another window's change to end.
constexpr int LockWaitMs = 2000;

QString initialPassword()
{
    const QString configured = qEnvironmentVariable("KORDEX_INITIAL_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("admin") : configured;
}

QString shown(const QByteArray& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

struct Stored {
    Lookup state;
    QByteArray hash;  // when Present

    bool operator==(const Stored&) const = default;
};

Stored readStore(const QByteArray& path)
{
    const storeFiles::Content content = storeFiles::readRegularFile(path, passwordHash::longestLine() + 1);
    if (content.state != Lookup::Present)
        return {content.state, {}};
    const std::optional<QByteArray> hash = passwordHash::read(content.bytes);
    return hash ? Stored{Lookup::Present, *hash} : Stored{Lookup::Damaged, {}};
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
    if (!passwordHash::ready())
        return Verdict::StoreUnreadable;
    return passwordHash::verify(stored.hash, entered) ? Verdict::Matches : Verdict::DoesNotMatch;
}

// Why the lock was not taken, for the administrator.
QString notLocked(const FolderLock& lock, FolderLock::Outcome outcome, const QByteArray& folder,
                  const QByteArray& lockFile)
{
    switch (outcome) {
    case FolderLock::Outcome::Locked:
        break;
    case FolderLock::Outcome::HeldElsewhere:
        return QStringLiteral("another Kordex window kept the folder %1 locked for more than %2 seconds")
            .arg(shown(folder))
            .arg(LockWaitMs / 1000);
    case FolderLock::Outcome::Link:
        return QStringLiteral("the folder %1 cannot be locked: %2 is a link").arg(shown(folder), shown(lockFile));
    case FolderLock::Outcome::NoFile:
        return QStringLiteral("the folder %1 cannot be locked: %2 is no file").arg(shown(folder), shown(lockFile));
    case FolderLock::Outcome::NotOpened:
        return QStringLiteral("no file can be written in the folder %1: %2")
            .arg(shown(folder), systemError(lock.error()));
    case FolderLock::Outcome::NotLocked:
        return QStringLiteral("the folder %1 cannot be locked: %2").arg(shown(folder), systemError(lock.error()));
    }
    return {};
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
    return verify(readStore(storeFiles::nativePath(filePath())), entered);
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
    if (!passwordHash::ready())
        return fail(Change::Failed, QStringLiteral("the password library could not be initialised"));

    // The current password is checked before the lock, and the lock then
    // only has to show that the store is still the one it matched: the lock
    // is held for a moment, not for an Argon2 verification.
    const QByteArray storePath = storeFiles::nativePath(filePath());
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

    const std::optional<QByteArray> line = passwordHash::write(newPassword);
    if (!line)
        return fail(Change::Failed, QStringLiteral("there is not enough memory to compute the password hash"));

    const QByteArray folder = storeFiles::nativePath(folder_);
    if (const int error = storeFiles::makeFolders(folder, OwnerOnlyFolder))
        return fail(Change::Failed,
                    QStringLiteral("the folder %1 cannot be created: %2").arg(shown(folder), systemError(error)));
    if (const int error = storeFiles::withdrawGroupAndOther(folder))
        return fail(Change::Failed,
                    QStringLiteral("the folder %1 cannot be protected: %2").arg(shown(folder), systemError(error)));

    FolderLock lock;
    const QByteArray lockFile = folder + '/' + LockFileName;
    if (const FolderLock::Outcome outcome = lock.acquire(lockFile, LockWaitMs); outcome != FolderLock::Outcome::Locked)
        return fail(outcome == FolderLock::Outcome::HeldElsewhere ? Change::ChangingElsewhere : Change::Failed,
                    notLocked(lock, outcome, folder, lockFile));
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

    const mode_t mode = replacing ? old.st_mode & OwnerOnlyFile : OwnerOnlyFile;
    const storeFiles::Replacement replaced = storeFiles::replaceDurably(target, mode, *line);
    switch (replaced.stage) {
    case storeFiles::Replacement::Done:
        return Change::Done;
    case storeFiles::Replacement::FileNotWritten:
        return fail(Change::Failed, QStringLiteral("the file %1 cannot be written: %2")
                                        .arg(shown(storePath), systemError(replaced.error)));
    case storeFiles::Replacement::FolderNotOnDisk:
        return fail(Change::NotOnDisk, QStringLiteral("the folder %1 cannot be written to disk: %2")
                                           .arg(shown(storeFiles::parentOf(target)), systemError(replaced.error)));
    }
    return Change::Failed;
}

QString AdministratorPassword::unreadableMessage() const
{
    return QStringLiteral("The administrator password file %1 cannot be read, so no password can be accepted.\n\n"
                          "Restore the file from a backup, or delete it to return to the initial password "
                          "and change that password at once after logging in.")
        .arg(QDir::toNativeSeparators(filePath()));
}

}  // namespace Kordex
