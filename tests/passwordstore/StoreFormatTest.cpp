// What a store holds and what it takes to check it: the hash format, fixed
// by stores made on a little-endian machine; the costs a stored hash may ask
// for; and changes whose data or folder do not reach the disk.

#include "passwordstore/AdministratorPassword.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <sodium.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kordex {
namespace {

using Change = AdministratorPassword::Change;
using Verdict = AdministratorPassword::Verdict;

class StoreFormatTest : public ::testing::Test {
protected:
    ~StoreFormatTest() override { AdministratorPassword::syncToDisk = ::fsync; }

    AdministratorPassword store() const { return AdministratorPassword(root.filePath("Kordex")); }

    void storeLine(const QByteArray& hash) const
    {
        ASSERT_TRUE(QDir().mkpath(root.filePath("Kordex")));
        QFile file(store().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(hash + "\n"), hash.size() + 1);
    }

    QStringList filesInFolder() const
    {
        QStringList files;
        QDirIterator it(root.filePath("Kordex"), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext())
            files << QFileInfo(it.next()).fileName();
        return files;
    }

    QTemporaryDir root;
};

// Made by a Kordex that hashed the password's UTF-16 text in the machine's
// byte order, on a little-endian machine.
struct Vector {
    QString password;
    QByteArray hash;
};
const Vector Vectors[] = {
    {"admin-2024", "$argon2id$v=19$m=65536,t=2,p=1$DPWR6aKH0+KvzFBvzor7pQ$YrAOQ6vleCq5HFDLzUX4pkFnlxJS5LSAY+Fs/tpbykg"},
    {"Kapı-Şifresi-ğüöç",
     "$argon2id$v=19$m=65536,t=2,p=1$RQSDgWh8CiruogKZLfPtfg$6qUItlgs6tuFS4n8RkjX2P1xSAxSuOGkvkIw+c4V5Uc"},
};

TEST_F(StoreFormatTest, StoresMadeBeforeStillAcceptTheirPasswordHashedAsUtf16LittleEndian)
{
    ASSERT_GE(sodium_init(), 0);
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.password.toStdString());
        storeLine(v.hash);
        EXPECT_EQ(store().check(v.password), Verdict::Matches);

        // The hash is Argon2id over the UTF-16LE bytes, whatever the processor.
        const QList<QByteArray> fields = v.hash.split('$');
        ASSERT_EQ(fields.size(), 6);
        const QByteArray salt = QByteArray::fromBase64(fields[4]);
        const QByteArray expected = QByteArray::fromBase64(fields[5]);
        ASSERT_EQ(salt.size(), qsizetype(crypto_pwhash_SALTBYTES));
        QByteArray utf16le;
        for (const QChar c : v.password)
            utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        QByteArray computed(expected.size(), '\0');
        ASSERT_EQ(crypto_pwhash(reinterpret_cast<unsigned char*>(computed.data()), computed.size(),
                                utf16le.constData(), utf16le.size(),
                                reinterpret_cast<const unsigned char*>(salt.constData()), 2, 65536 * 1024,
                                crypto_pwhash_ALG_ARGON2ID13),
                  0);
        EXPECT_EQ(computed.toBase64(), expected.toBase64());
    }
    // What a change writes is checked the same way.
    QString failure;
    ASSERT_TRUE(store().replace(Vectors[1].password, &failure)) << failure.toStdString();
    EXPECT_EQ(store().check(Vectors[1].password), Verdict::Matches);
}

TEST_F(StoreFormatTest, AStoreAskingForMoreThanAnyKordexWritesIsDamageAtOnce)
{
    // The salt and hash of a real store under other costs: a hash that is
    // checked at all does not match, one that costs too much is not checked.
    const QByteArray tail = "$DPWR6aKH0+KvzFBvzor7pQ$YrAOQ6vleCq5HFDLzUX4pkFnlxJS5LSAY+Fs/tpbykg";
    struct Case {
        const char* costs;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        // Raises a later version may make.
        {"m=262144,t=1,p=1", Verdict::DoesNotMatch},
        {"m=8192,t=8,p=1", Verdict::DoesNotMatch},
        {"m=65536,t=1,p=4", Verdict::DoesNotMatch},
        // Just beyond them.
        {"m=262145,t=1,p=1", Verdict::StoreUnreadable},
        {"m=8192,t=9,p=1", Verdict::StoreUnreadable},
        {"m=65536,t=1,p=5", Verdict::StoreUnreadable},
        // Checking these would fail for memory or take days.
        {"m=4294967295,t=2,p=1", Verdict::StoreUnreadable},
        {"m=65536,t=4294967295,p=1", Verdict::StoreUnreadable},
        {"m=134217728,t=2,p=16777215", Verdict::StoreUnreadable},
        {"m=65536,t=99999999999,p=1", Verdict::StoreUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costs);
        storeLine("$argon2id$v=19$" + QByteArray(c.costs) + tail);
        EXPECT_EQ(store().check(Vectors[0].password), c.verdict);
        if (c.verdict == Verdict::StoreUnreadable) {
            QString failure;
            EXPECT_EQ(store().change(Vectors[0].password, "new-password", &failure), Change::StoreUnreadable);
        }
    }
}

int failingFor(int fd, mode_t type)
{
    struct stat status {};
    if (::fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == type) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

TEST_F(StoreFormatTest, ADataOrFolderThatDoesNotReachTheDiskIsReported)
{
    const QString io = QString::fromLocal8Bit(std::strerror(EIO));
    {
        SCOPED_TRACE("the file");
        AdministratorPassword::syncToDisk = [](int fd) { return failingFor(fd, S_IFREG); };
        QString failure;
        EXPECT_EQ(store().change("admin", "new-password", &failure), Change::Failed);
        EXPECT_EQ(failure, QString("the file %1 cannot be written: %2").arg(store().filePath(), io));
        EXPECT_EQ(store().check("admin"), Verdict::Matches);
        EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(", ").toStdString();
    }
    {
        SCOPED_TRACE("the folder");
        AdministratorPassword::syncToDisk = [](int fd) { return failingFor(fd, S_IFDIR); };
        QString failure;
        EXPECT_EQ(store().change("admin", "new-password", &failure), Change::NotOnDisk);
        EXPECT_EQ(failure, QString("the folder %1 cannot be written to disk: %2").arg(root.filePath("Kordex"), io));
        // It is in force until a power cut, and the change says so.
        EXPECT_EQ(store().check("new-password"), Verdict::Matches);
        EXPECT_FALSE(store().replace("other-password", &failure));
        EXPECT_EQ(filesInFolder(), QStringList{"administrator-password"});
    }
}

// Why the store writes its file itself: QSaveFile of Qt 6.4.2 commits a file
// whose write was cut short, as on a full disk, in place of the old one and
// reports success; Qt 6.8.2 refuses that commit. One binary serves both, so
// the store keeps its own write while it runs on a Qt before 6.8; once no
// such Qt is left, its durable write may be left to QSaveFile again.
TEST_F(StoreFormatTest, PlainQtSaveFileCommitsAFileCutShortInPlaceOfTheOldBefore68)
{
    const QString target = root.filePath("plain");
    const QByteArray old = "previous content\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QSaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    rlimit tiny = saved;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const QByteArray line(97, 'x');
    const qint64 written = file.write(line);
    const bool committed = file.commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QFile result(target);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QByteArray now = result.readAll();
    std::cout << "Qt " << qVersion() << ": write " << written << " of " << line.size() << ", commit " << committed
              << ", the file now holds " << now.size() << " bytes\n";
    const bool cutShortCommitted = committed && now.size() < line.size();
    if (QVersionNumber::fromString(QString::fromLatin1(qVersion())) < QVersionNumber(6, 8)) {
        EXPECT_TRUE(cutShortCommitted)
            << "QSaveFile no longer commits a file cut short: storeFiles::replaceDurably may leave its write to it";
    } else {
        EXPECT_FALSE(cutShortCommitted) << "QSaveFile commits a file cut short again";
    }
}

}  // namespace
}  // namespace Kordex
