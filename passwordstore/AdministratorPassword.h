#pragma once

#include "passwordstore/StoreFiles.h"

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

    enum class Change {
        Done,
        // The new password is in force, but its folder did not reach the
        // disk: after a power cut the previous one may be in force again.
        NotOnDisk,
        // Nothing changed, for the reason given.
        Failed,
        // The current password no longer matches: another Kordex window
        // changed the password since it was checked. Nothing changed.
        ChangedElsewhere,
        // Another Kordex window held the store for the whole wait: it is
        // changing the password, and what it stores will be in force.
        // Nothing changed here.
        ChangingElsewhere,
        StoreUnreadable,
    };

    // The user's configuration folder of the application.
    static QString DefaultFolder();

    explicit AdministratorPassword(QString folder = DefaultFolder());

    // Reads the store afresh on every call, without ever blocking. Anything at
    // the store's paths that is not a readable store (a damaged file, a link
    // that leads nowhere, a file where the folder belongs, a FIFO, no access,
    // costs beyond what any version of Kordex writes) refuses every entry:
    // falling back to the initial password would open the program to anyone
    // who can damage the store.
    Verdict check(const QString& entered) const;

    // Replaces current by newPassword, as one step that holds against other
    // Kordex windows: while the store's folder is locked, the store must
    // still be the one that current matches. The file is replaced
    // atomically: unless the change is Done or NotOnDisk, the previous
    // password stays in force. failure says why, with the system's reason.
    // Group and other access to the folder and the file is taken away, and
    // none is ever added.
    Change change(const QString& current, const QString& newPassword, QString* failure) const;

    // Stores the hash of newPassword whatever is stored, the same way; true
    // when the change is Done.
    bool replace(const QString& newPassword, QString* failure) const;

    QString filePath() const;

    // What the administrator is told when the store cannot be read: the file
    // and what to do about it.
    QString unreadableMessage() const;

    // What makes a change durable; see storeFiles::syncToDisk.
    static constexpr auto& syncToDisk = storeFiles::syncToDisk;

private:
    Change store(const QString* current, const QString& newPassword, QString* failure) const;

    QString folder_;
};

}  // namespace Kordex
