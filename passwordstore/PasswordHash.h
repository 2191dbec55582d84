#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the administrator password store holds: one salted Argon2id hash in
// libsodium's string form, ended by a newline. Nothing here touches a file.
namespace Kordex::passwordHash {

// The most bytes a store line can have; reading one byte more tells a longer
// file apart, and nothing beyond that needs to be read.
qsizetype longestLine();

// Whether the hash library could be initialised; nothing else here works
// without it.
bool ready();

// The hash a store's content holds, or nothing when the content is not one
// hash line whose costs stay within what a check may take.
std::optional<QByteArray> read(const QByteArray& content);

// Whether entered is the password hash was made of.
bool verify(const QByteArray& hash, const QString& entered);

// The line that stores password, or nothing when there is not enough memory
// to compute its hash.
std::optional<QByteArray> write(const QString& password);

}  // namespace Kordex::passwordHash
