#include "passwordstore/AdministratorPassword.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace Kordex {
namespace {

using Verdict = AdministratorPassword::Verdict;

class AdministratorPasswordTest : public ::testing::Test {
protected:
    ~AdministratorPasswordTest() override { qunsetenv("KORDEX_INITIAL_PASSWORD"); }

    QString folder() const { return root.filePath("Kordex"); }
    AdministratorPassword store() const { return AdministratorPassword(folder()); }

    QTemporaryDir root;
};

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

}  // namespace
}  // namespace Kordex
