#include "passwordstore/AdministratorPassword.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

#include <filesystem>
#include <system_error>

namespace Kordex {

namespace {

constexpr const char* StoreFileName = "administrator-password";
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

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

enum class StoreState { Absent, Present, Unreadable };

StoreState storeState(const QString& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return StoreState::Absent;
    return error ? StoreState::Unreadable : StoreState::Present;
}

// The stored hash string, empty when the file cannot be read or holds
// anything but one hash line.
QByteArray readHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content = file.read(crypto_pwhash_STRBYTES + 1);
    if (content.size() > qsizetype(crypto_pwhash_STRBYTES) || !content.endsWith('\n'))
        return {};
    content.chop(1);
    if (content.isEmpty() || content.contains('\0')
        || crypto_pwhash_str_needs_rehash(content.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return {};
    return content;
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
    switch (storeState(filePath())) {
    case StoreState::Absent:
        return entered == initialPassword() ? Verdict::Matches : Verdict::DoesNotMatch;
    case StoreState::Unreadable:
        return Verdict::StoreUnreadable;
    case StoreState::Present:
        break;
    }
    const QByteArray hash = readHash(filePath());
    if (hash.isEmpty() || !sodiumReady())
        return Verdict::StoreUnreadable;
    return crypto_pwhash_str_verify(hash.constData(), passwordBytes(entered), passwordLength(entered)) == 0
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

    if (!QDir().mkpath(folder_) || !QFile::setPermissions(folder_, OwnerOnlyFolder))
        return fail(QStringLiteral("the folder %1 cannot be created or protected").arg(QDir::toNativeSeparators(folder_)));

    // QSaveFile writes a new file beside the old one and renames it over the
    // old one only once everything is on disk: a crash or a full disk leaves
    // the previous password in force. Unbuffered, because a buffered short
    // write (a full disk) is lost on the way and the cut file committed.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(OwnerOnlyFile))
        return fail(file.errorString());
    QByteArray line(hash);
    line.append('\n');
    if (file.write(line) != line.size() || !file.commit())
        return fail(file.errorString());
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
