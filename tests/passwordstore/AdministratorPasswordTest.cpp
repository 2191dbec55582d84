#include "passwordstore/AdministratorPassword.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace Kordex {
namespace {

using Verdict = AdministratorPassword::Verdict;

class AdministratorPasswordTest : public ::testing::Test {
protected:
    ~AdministratorPasswordTest() override { qunsetenv("KORDEX_INITIAL_PASSWORD"); }

    QString folder() const { return root.filePath("Kordex"); }
    AdministratorPassword store() const { return AdministratorPassword(folder()); }

    void writeStoreFile(const QByteArray& content) const
    {
        QDir().mkpath(folder());
        QFile file(store().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir root;
};

unsigned modeOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

TEST_F(AdministratorPasswordTest, WhileNothingIsStoredTheInitialPasswordIsInForce)
{
    struct Case {
        std::optional<QByteArray> environment;
        QString entry;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "admin", Verdict::Matches},
        {std::nullopt, "Admin", Verdict::DoesNotMatch},
        {std::nullopt, "admin ", Verdict::DoesNotMatch},
        {std::nullopt, "", Verdict::DoesNotMatch},
        {"Kapı-Şifresi", "Kapı-Şifresi", Verdict::Matches},
        {"Kapı-Şifresi", "admin", Verdict::DoesNotMatch},
        // An empty value counts as not set: no installation starts without a password.
        {"", "admin", Verdict::Matches},
        {"", "", Verdict::DoesNotMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.environment ? "KORDEX_INITIAL_PASSWORD=" + *c.environment : "unset").toStdString() + ", entry " +
                     c.entry.toStdString());
        if (c.environment)
            qputenv("KORDEX_INITIAL_PASSWORD", *c.environment);
        else
            qunsetenv("KORDEX_INITIAL_PASSWORD");
        EXPECT_EQ(store().check(c.entry), c.verdict);
    }
    EXPECT_FALSE(QFile::exists(folder())) << "checking must not create anything";
}

TEST_F(AdministratorPasswordTest, AChangeSurvivesARestartAndEndsTheInitialPassword)
{
    qputenv("KORDEX_INITIAL_PASSWORD", "from-the-environment");
    QString failure;
    ASSERT_TRUE(store().replace("şğüöçı", &failure)) << failure.toStdString();

    const AdministratorPassword restarted(folder());
    const std::vector<std::pair<QString, Verdict>> entries = {
        {"şğüöçı", Verdict::Matches},
        {"ŞĞÜÖÇI", Verdict::DoesNotMatch},
        {"sguoci", Verdict::DoesNotMatch},
        {"şğüöçı ", Verdict::DoesNotMatch},
        {"from-the-environment", Verdict::DoesNotMatch},
        {"admin", Verdict::DoesNotMatch},
        {"", Verdict::DoesNotMatch},
    };
    for (const auto& [entry, verdict] : entries) {
        SCOPED_TRACE(entry.toStdString());
        EXPECT_EQ(restarted.check(entry), verdict);
    }

    ASSERT_TRUE(restarted.replace("second-password", &failure)) << failure.toStdString();
    EXPECT_EQ(store().check("second-password"), Verdict::Matches);
    EXPECT_EQ(store().check("şğüöçı"), Verdict::DoesNotMatch);
}

TEST_F(AdministratorPasswordTest, OnlyTheOwnerMayReachTheStore)
{
    // A folder that already exists with wider rights is closed as well.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_TRUE(store().replace("owner-only", nullptr));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(store().filePath()), 0600u);
}

TEST_F(AdministratorPasswordTest, NoFileOfTheFolderHoldsThePassword)
{
    const QString password = "Şifre-öğrenci-42";
    ASSERT_TRUE(store().replace(password, nullptr));
    QByteArray utf16BigEndian;
    for (const QChar c : password)
        utf16BigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    const std::vector<QByteArray> encodings = {
        password.toUtf8(),
        QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2),
        utf16BigEndian,
    };
    QStringList files;
    QDirIterator it(folder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files << QFileInfo(path).fileName();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        for (const QByteArray& encoding : encodings)
            EXPECT_FALSE(content.contains(encoding)) << path.toStdString() << " holds " << encoding.toStdString();
    }
    EXPECT_EQ(files, QStringList{QFileInfo(store().filePath()).fileName()}) << "no copy is left beside the store";
}

TEST_F(AdministratorPasswordTest, AWriteThatFailsMidwayKeepsTheOldPassword)
{
    ASSERT_TRUE(store().replace("old-password", nullptr));

    // A file size limit makes the write fail after its first bytes, as a
    // full disk would; the signal it raises is ignored so the write reports it.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    QString failure;
    const bool replaced = store().replace("new-password", &failure);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(replaced);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(failure.contains("new-password"));
    EXPECT_EQ(store().check("old-password"), Verdict::Matches);
    EXPECT_EQ(store().check("new-password"), Verdict::DoesNotMatch);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the partial file is removed";
}

TEST_F(AdministratorPasswordTest, AFolderThatCannotBeCreatedKeepsTheInitialPassword)
{
    QFile blocker(root.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AdministratorPassword blocked(root.filePath("blocker/Kordex"));
    QString failure;
    EXPECT_FALSE(blocked.replace("new-password", &failure));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(blocked.check("admin"), Verdict::Matches);
    EXPECT_EQ(blocked.check("new-password"), Verdict::DoesNotMatch);
}

TEST_F(AdministratorPasswordTest, AStoreThatCannotBeReadRefusesEveryPassword)
{
    qputenv("KORDEX_INITIAL_PASSWORD", "from-the-environment");
    ASSERT_TRUE(store().replace("stored-password", nullptr));
    QFile file(store().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();

    struct Case {
        const char* what;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"text", "stored-password\n"},
        {"cut short", good.left(good.size() / 2) + "\n"},
        {"two lines", good + good},
        {"oversized", QByteArray(4096, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeStoreFile(c.content);
        for (const QString entry : {"stored-password", "from-the-environment", "admin", ""})
            EXPECT_EQ(store().check(entry), Verdict::StoreUnreadable) << entry.toStdString();
    }

    SCOPED_TRACE("a folder in place of the file");
    ASSERT_TRUE(QFile::remove(store().filePath()));
    ASSERT_TRUE(QDir().mkpath(store().filePath()));
    EXPECT_EQ(store().check("admin"), Verdict::StoreUnreadable);
    EXPECT_TRUE(store().unreadableMessage().contains(QDir::toNativeSeparators(store().filePath())));
}

}  // namespace
}  // namespace Kordex
