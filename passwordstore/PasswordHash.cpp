#include "passwordstore/PasswordHash.h"

#include <QRegularExpression>
#include <QtEndian>

#include <sodium.h>

namespace Kordex::passwordHash {

namespace {

// What a change writes, and up to how much more a stored hash may ask for,
// so that a later version can raise the costs. Beyond that a store is
// damage: verifying it would hold the login for minutes or fail for memory.
constexpr unsigned long long WrittenPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t WrittenMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
constexpr quint64 CostMargin = 4;
constexpr quint64 MostMemoryKiB = WrittenMemory / 1024 * CostMargin;
constexpr quint64 MostPasses = WrittenPasses * CostMargin;
constexpr quint64 MostLanes = 1 * CostMargin;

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

// Whether the costs a hash names stay within what a change may write.
bool affordable(const QByteArray& hash)
{
    static const QRegularExpression costs(
        QStringLiteral(R"(^\$argon2id?\$(?:v=\d+\$)?m=(\d{1,10}),t=(\d{1,10}),p=(\d{1,10})\$)"));
    const QRegularExpressionMatch named = costs.match(QString::fromLatin1(hash));
    return named.hasMatch() && named.captured(1).toULongLong() <= MostMemoryKiB
           && named.captured(2).toULongLong() <= MostPasses && named.captured(3).toULongLong() <= MostLanes;
}

}  // namespace

qsizetype longestLine()
{
    // The string form with its terminating zero fits in crypto_pwhash_STRBYTES,
    // so the line with its newline does too.
    return crypto_pwhash_STRBYTES;
}

bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

std::optional<QByteArray> read(const QByteArray& content)
{
    if (content.size() > longestLine() || !content.endsWith('\n'))
        return std::nullopt;
    QByteArray hash = content.chopped(1);
    if (hash.isEmpty() || hash.contains('\0')
        || crypto_pwhash_str_needs_rehash(hash.constData(), WrittenPasses, WrittenMemory) < 0 || !affordable(hash))
        return std::nullopt;
    return hash;
}

bool verify(const QByteArray& hash, const QString& entered)
{
    const PasswordBytes bytes(entered);
    return crypto_pwhash_str_verify(hash.constData(), bytes.data(), bytes.size()) == 0;
}

std::optional<QByteArray> write(const QString& password)
{
    char hash[crypto_pwhash_STRBYTES];
    const PasswordBytes bytes(password);
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), WrittenPasses, WrittenMemory) != 0)
        return std::nullopt;
    return QByteArray(hash) + '\n';
}

}  // namespace Kordex::passwordHash
