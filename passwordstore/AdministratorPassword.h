#pragma once

#include <QString>

namespace Kordex {

// The administrator password that the login and the password change dialog
// check against. Only a salted Argon2id hash of it is kept, in a file of its
// own that only its owner may read. While nothing lies at the folder's or the
// file's path, the initial password is in force: the value of
// KORDEX_INITIAL_PASSWORD where it is set and not empty, "admin" otherwise.
// The first change stores the hash.
class AdministratorPassword {
public:
    enum class Verdict { Matches, DoesNotMatch, StoreUnreadable };

    // The user's configuration folder of the application.
    static QString DefaultFolder();

    explicit AdministratorPassword(QString folder = DefaultFolder());

    // Reads the store afresh on every call, without ever blocking. Anything at
    // the store's paths that is not a readable store (a damaged file, a link
    // that leads nowhere, a file where the folder belongs, a FIFO, no access)
    // refuses every entry: falling back to the initial password would open
    // the program to anyone who can damage the store.
    Verdict check(const QString& entered) const;

    // Stores the hash of newPassword, replacing the file atomically: on
    // failure the previous password stays in force and failure says why, with
    // the system's reason. Group and other access to the folder and the file
    // is taken away, and none is ever added.
    bool replace(const QString& newPassword, QString* failure) const;

    QString filePath() const;

    // What the administrator is told when the store cannot be read: the file
    // and what to do about it.
    QString unreadableMessage() const;

private:
    QString folder_;
};

}  // namespace Kordex
