// Two Kordex windows of one user changing the password at the same moment,
// as two real processes on the real store, many times over.

#include "passwordstore/AdministratorPassword.h"
#include "passwordstore/StoreFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <latch>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Kordex {
namespace {

using Change = AdministratorPassword::Change;
using Verdict = AdministratorPassword::Verdict;

constexpr int Rounds = 30;
// A round that takes this long has hung.
constexpr int RoundSeconds = 30;

struct Told {
    Change change;
    QString failure;
};

// What one changer was told, read from its pipe until it ends; nothing when
// it did not end by the deadline.
std::optional<Told> collect(int fd, const QElapsedTimer& round)
{
    QByteArray received;
    for (;;) {
        const qint64 left = RoundSeconds * 1000 - round.elapsed();
        if (left <= 0)
            return std::nullopt;
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, int(left)) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    const qsizetype blank = received.indexOf(' ');
    if (blank < 0)
        return std::nullopt;
    return Told{Change(received.left(blank).toInt()), QString::fromUtf8(received.mid(blank + 1))};
}

TEST(ConcurrentChangeTest, OfTwoChangesAtOnceOneIsStoredAndTheOtherIsToldItFailed)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Kordex");
    QString current = "admin";
    QString lastLoser;
    int refusedUnderTheLock = 0;
    int lockWaitsExceeded = 0;
    QElapsedTimer total;
    total.start();

    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString wanted[2] = {QString("erste-%1-ş").arg(round), QString("zweite-%1-ğ").arg(round)};
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t changers[2];
        int results[2];
        for (int i = 0; i < 2; ++i) {
            int result[2];
            ASSERT_EQ(::pipe(result), 0);
            changers[i] = ::fork();
            ASSERT_GE(changers[i], 0);
            if (changers[i] == 0) {
                ::close(start[1]);
                ::close(result[0]);
                // Both start when the parent closes the pipe.
                char none;
                while (::read(start[0], &none, 1) < 0 && errno == EINTR) {
                }
                QString failure;
                const Change change = AdministratorPassword(folder).change(current, wanted[i], &failure);
                const QByteArray told = QByteArray::number(int(change)) + ' ' + failure.toUtf8();
                const bool sent = ::write(result[1], told.constData(), told.size()) == told.size();
                ::_exit(sent ? 0 : 1);
            }
            ::close(result[1]);
            results[i] = result[0];
        }
        ::close(start[0]);
        QElapsedTimer clock;
        clock.start();
        ::close(start[1]);

        std::optional<Told> told[2];
        for (int i = 0; i < 2; ++i) {
            told[i] = collect(results[i], clock);
            ::close(results[i]);
            if (!told[i])
                ::kill(changers[i], SIGKILL);
            ::waitpid(changers[i], nullptr, 0);
        }
        ASSERT_TRUE(told[0] && told[1]) << "a change did not end within " << RoundSeconds << " s";

        const int winners = int(told[0]->change == Change::Done) + int(told[1]->change == Change::Done);
        ASSERT_EQ(winners, 1) << told[0]->failure.toStdString() << " / " << told[1]->failure.toStdString();
        const int winner = told[0]->change == Change::Done ? 0 : 1;
        const Told& loser = *told[1 - winner];
        if (loser.change == Change::ChangingElsewhere) {
            ++lockWaitsExceeded;
        } else {
            ASSERT_EQ(loser.change, Change::ChangedElsewhere) << loser.failure.toStdString();
            refusedUnderTheLock += int(loser.failure.contains("since the current password was checked"));
        }
        // The next round starts from the password whose changer was told it
        // succeeded: one of its changes succeeds only if that is the one stored.
        current = wanted[winner];
        lastLoser = wanted[1 - winner];
    }

    const AdministratorPassword store(folder);
    EXPECT_EQ(store.check(current), Verdict::Matches);
    EXPECT_EQ(store.check(lastLoser), Verdict::DoesNotMatch);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        files << QFileInfo(it.next()).fileName();
    EXPECT_EQ(files, QStringList{"administrator-password"}) << "the lock file goes with its holder";
    // Mostly both had checked the current password before either changed it,
    // so the lock decided; a lost update would have shown there.
    EXPECT_GT(refusedUnderTheLock, 0);
    std::cout << Rounds << " rounds in " << total.elapsed() << " ms: " << refusedUnderTheLock
              << " refused under the lock, " << lockWaitsExceeded << " lock waits exceeded\n";
}

TEST(ConcurrentChangeTest, TheLockWaitsABoundedTimeOutlivesNoHolderAndFollowsNoLink)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Kordex");
    ASSERT_TRUE(QDir().mkpath(folder));
    const AdministratorPassword store(folder);
    const QString lockFile = folder + "/.administrator-password.lock";
    const QByteArray lockPath = QFile::encodeName(lockFile);
    QString failure;
    {
        SCOPED_TRACE("held by another window that does not let go");
        const int held = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_EQ(store.change("admin", "new-password", &failure), Change::ChangingElsewhere);
        EXPECT_EQ(failure, QString("another Kordex window kept the folder %1 locked for more than 2 seconds").arg(folder));
        ::close(held);
        EXPECT_EQ(store.check("admin"), Verdict::Matches);
    }
    {
        SCOPED_TRACE("left behind by a window that ended");
        ASSERT_TRUE(QFileInfo::exists(lockFile));
        EXPECT_EQ(store.change("admin", "new-password", &failure), Change::Done) << failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(lockFile));
    }
    {
        SCOPED_TRACE("a link in its place");
        const QString elsewhere = root.filePath("elsewhere");
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), lockPath.constData()), 0);
        EXPECT_EQ(store.change("new-password", "third-password", &failure), Change::Failed);
        EXPECT_EQ(failure, QString("the folder %1 cannot be locked: %2 is a link").arg(folder, lockFile));
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
        EXPECT_EQ(store.check("new-password"), Verdict::Matches);
    }
}

// Windows that change the password for the first time at the same moment
// all make the store's folder and the folders above it: whichever makes one,
// the others find it made. Threads stand in for the windows, released at
// once on a fresh path every round.
TEST(ConcurrentChangeTest, FoldersMadeByManyAtOnceAreThereForAll)
{
    constexpr int Makers = 8;
    constexpr int FolderRounds = 100;
    QTemporaryDir root;
    for (int round = 0; round < FolderRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QByteArray folder = QFile::encodeName(root.filePath(QString("%1/config/Kordex").arg(round)));
        std::latch start(Makers);
        int errors[Makers];
        std::vector<std::thread> makers;
        for (int i = 0; i < Makers; ++i)
            makers.emplace_back([&, i] {
                start.arrive_and_wait();
                errors[i] = storeFiles::makeFolders(folder, 0700);
            });
        for (std::thread& maker : makers)
            maker.join();
        for (const int error : errors)
            ASSERT_EQ(error, 0) << std::strerror(error);
        struct stat made {};
        ASSERT_EQ(::stat(folder.constData(), &made), 0);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_mode & 07777, 0700u);
    }
}

}  // namespace
}  // namespace Kordex
