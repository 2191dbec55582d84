// Every state the store's folder and file can be found in, each run against
// the real store in a temporary configuration home: what the login accepts,
// and what a password change does.
//
// Each state is tried in a child process, for two reasons. A store that
// blocks (a FIFO) must fail the test instead of freezing it, so the parent
// waits a bounded time and kills a child that hangs. And the tests run as
// root here and in CI, and root passes every permission check, so a child of
// root gives the home to 'nobody' and drops to that user before it touches
// the store: an unreadable or read-only state is then what it is for any
// administrator's own account.

#include "passwordstore/AdministratorPassword.h"
#include "tests/support/TemporaryConfigHome.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace Kordex {
namespace {

using Verdict = AdministratorPassword::Verdict;

const QString Initial = "admin";
const QString Stored = "Kapı-şifresi-1";
const QString Next = "Yeni-şifre-2";

// A state that hangs the store fails after this long instead of freezing.
constexpr int ChildSeconds = 60;

enum class Login { InitialAccepted, Refused, StoredAccepted };
// Succeeds: the new password works. Fails: an error names the cause and the
// old password still works. Refused: the store message, as no current
// password can be checked. Neither of the last two changes anything on disk.
enum class Change { Succeeds, Fails, Refused };

struct Paths {
    QString config;     // the configuration home, not there until a state makes it
    QString folder;     // the store's folder below it
    QString file;       // the store's file
    QString elsewhere;  // a free path outside the configuration home
    QByteArray goodStore;
};

struct StoreState {
    const char* what;
    std::function<void(const Paths&)> make;
    Login login;
    Change change;
    int cause = 0;          // the system error a failing change names
    bool fullDisk = false;  // the change may write only a few bytes, as on a full disk
};

void makeFolder(const QString& path, mode_t mode = 0700)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void writeFile(const QString& path, const QByteArray& content, mode_t mode = 0600)
{
    makeFolder(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void link(const QString& target, const QString& at)
{
    makeFolder(QFileInfo(at).path());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

void storeGood(const Paths& p, mode_t folderMode = 0700, mode_t fileMode = 0600)
{
    writeFile(p.file, p.goodStore, fileMode);
    makeFolder(p.folder, folderMode);
}

void makeSocket(const QString& path)
{
    makeFolder(QFileInfo(path).path());
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), native.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);
    ::close(fd);
}

const std::vector<StoreState>& States()
{
    using L = Login;
    using C = Change;
    static const std::vector<StoreState> states = {
        {"absent", [](const Paths&) {}, L::InitialAccepted, C::Succeeds},
        {"folder without file", [](const Paths& p) { makeFolder(p.folder); }, L::InitialAccepted, C::Succeeds},
        {"absent below a folder its owner cannot write", [](const Paths& p) { makeFolder(p.config, 0500); },
         L::InitialAccepted, C::Fails, EACCES},
        {"good store", [](const Paths& p) { storeGood(p); }, L::StoredAccepted, C::Succeeds},
        {"good store open to group and other", [](const Paths& p) { storeGood(p, 0755, 0644); },
         L::StoredAccepted, C::Succeeds},
        {"folder linked to a real folder",
         [](const Paths& p) {
             writeFile(p.elsewhere + "/administrator-password", p.goodStore);
             link(p.elsewhere, p.folder);
         },
         L::StoredAccepted, C::Succeeds},
        {"file linked to a real file",
         [](const Paths& p) {
             writeFile(p.elsewhere, p.goodStore);
             link(p.elsewhere, p.file);
         },
         L::StoredAccepted, C::Succeeds},
        {"truncated", [](const Paths& p) { writeFile(p.file, p.goodStore.left(p.goodStore.size() / 2) + "\n"); },
         L::Refused, C::Refused},
        {"garbage", [](const Paths& p) { writeFile(p.file, QByteArray("\x8f\x00\x01garbage\xff\n", 12)); },
         L::Refused, C::Refused},
        {"password in the clear", [](const Paths& p) { writeFile(p.file, Stored.toUtf8() + "\n"); }, L::Refused,
         C::Refused},
        {"two hash lines", [](const Paths& p) { writeFile(p.file, p.goodStore + p.goodStore); }, L::Refused,
         C::Refused},
        {"oversized", [](const Paths& p) { writeFile(p.file, QByteArray(1 << 20, 'x')); }, L::Refused, C::Refused},
        {"empty", [](const Paths& p) { writeFile(p.file, ""); }, L::Refused, C::Refused},
        {"folder in the file's place", [](const Paths& p) { makeFolder(p.file); }, L::Refused, C::Refused},
        {"dangling link as the file", [](const Paths& p) { link(p.elsewhere, p.file); }, L::Refused, C::Refused},
        {"dangling link as the folder", [](const Paths& p) { link(p.elsewhere, p.folder); }, L::Refused,
         C::Refused},
        {"regular file as the folder", [](const Paths& p) { writeFile(p.folder, ""); }, L::Refused, C::Refused},
        {"regular file as the configuration home", [](const Paths& p) { writeFile(p.config, ""); }, L::Refused,
         C::Refused},
        {"FIFO as the file",
         [](const Paths& p) {
             makeFolder(p.folder);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p.file).constData(), 0600), 0);
         },
         L::Refused, C::Refused},
        {"socket as the file", [](const Paths& p) { makeSocket(p.file); }, L::Refused, C::Refused},
        // A device through a link, which an unprivileged test can make too;
        // /dev/zero would never end.
        {"endless device as the file", [](const Paths& p) { link("/dev/zero", p.file); }, L::Refused,
         C::Refused},
        {"file unreadable", [](const Paths& p) { storeGood(p, 0700, 0000); }, L::Refused, C::Refused},
        {"folder unreadable", [](const Paths& p) { storeGood(p, 0000); }, L::Refused, C::Refused},
        {"folder read-only", [](const Paths& p) { storeGood(p, 0500); }, L::StoredAccepted, C::Fails, EACCES},
        {"file read-only", [](const Paths& p) { storeGood(p, 0700, 0400); }, L::StoredAccepted, C::Fails,
         EACCES},
        {"full disk during a change", [](const Paths& p) { storeGood(p); }, L::StoredAccepted, C::Fails, EFBIG,
         true},
    };
    return states;
}

// What the child saw.
struct Outcome {
    bool unprivileged = false;
    Verdict initial = Verdict::StoreUnreadable;
    Verdict stored = Verdict::StoreUnreadable;
    bool attempted = false;
    bool replaced = false;
    QString failure;
    Verdict currentAfter = Verdict::StoreUnreadable;
    Verdict nextAfter = Verdict::StoreUnreadable;
};

QByteArray encode(const Outcome& o)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << o.unprivileged << int(o.initial) << int(o.stored) << o.attempted << o.replaced << o.failure
        << int(o.currentAfter) << int(o.nextAfter);
    return data;
}

Outcome decode(const QByteArray& data)
{
    Outcome o;
    QDataStream in(data);
    int initial = 0, stored = 0, currentAfter = 0, nextAfter = 0;
    in >> o.unprivileged >> initial >> stored >> o.attempted >> o.replaced >> o.failure >> currentAfter >> nextAfter;
    o.initial = Verdict(initial);
    o.stored = Verdict(stored);
    o.currentAfter = Verdict(currentAfter);
    o.nextAfter = Verdict(nextAfter);
    return o;
}

struct Identity {
    uid_t uid;
    gid_t gid;
};

// Whom the children run as: the test's own user, or 'nobody' under root.
std::optional<Identity> unprivilegedIdentity()
{
    if (::geteuid() != 0)
        return Identity{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    return Identity{nobody->pw_uid, nobody->pw_gid};
}

void giveTo(const QString& root, const Identity& owner)
{
    namespace fs = std::filesystem;
    const auto chownOne = [&](const fs::path& path) {
        ASSERT_EQ(::lchown(path.c_str(), owner.uid, owner.gid), 0) << path << ": " << std::strerror(errno);
    };
    chownOne(fs::path(QFile::encodeName(root).toStdString()));
    for (const auto& entry : fs::recursive_directory_iterator(QFile::encodeName(root).toStdString()))
        chownOne(entry.path());
}

// Runs work as owner in a child and returns what it wrote, or nothing when
// the child hung, crashed or could not drop its privileges.
std::optional<QByteArray> inChild(const Identity& owner, const std::function<QByteArray()>& work, QString* trouble)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        *trouble = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(owner.gid, owner.gid, owner.gid) != 0
                || ::setresuid(owner.uid, owner.uid, owner.uid) != 0))
            ::_exit(3);
        const QByteArray result = work();
        for (qsizetype sent = 0; sent < result.size();) {
            const ssize_t n = ::write(channel[1], result.constData() + sent, result.size() - sent);
            if (n <= 0)
                ::_exit(4);
            sent += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray received;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    bool hung = false;
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsed = (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000;
        const long left = ChildSeconds * 1000L - elapsed;
        if (left <= 0) {
            hung = true;
            break;
        }
        pollfd ready{channel[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(channel[0]);
    if (hung)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung) {
        *trouble = QString("the store did not answer within %1 s").arg(ChildSeconds);
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *trouble = WIFSIGNALED(status) ? QString("the child ended by signal %1").arg(WTERMSIG(status))
                                       : QString("the child ended with %1").arg(WEXITSTATUS(status));
        return std::nullopt;
    }
    return received;
}

// Every entry below root as seen from outside, links not followed: type,
// mode, owner and a digest of the content or the link target.
std::map<std::string, std::string> snapshot(const QString& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(QFile::encodeName(root).toStdString(),
                                             fs::directory_options::skip_permission_denied, error),
         end;
         it != end; it.increment(error)) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0)
            continue;
        std::string description = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid);
        if (S_ISLNK(status.st_mode)) {
            description += " -> " + fs::read_symlink(it->path(), error).string();
        } else if (S_ISREG(status.st_mode)) {
            QFile file(QFile::decodeName(it->path().c_str()));
            description += file.open(QIODevice::ReadOnly)
                               ? " " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                           .toHex()
                                           .toStdString()
                               : " unreadable";
        }
        entries[it->path().string()] = description;
    }
    return entries;
}

mode_t modeOf(const QString& path, bool followLinks = true)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    if ((followLinks ? ::stat(native.constData(), &status) : ::lstat(native.constData(), &status)) != 0)
        return 0;
    return status.st_mode;
}

const char* name(Verdict v)
{
    switch (v) {
    case Verdict::Matches:
        return "matches";
    case Verdict::DoesNotMatch:
        return "does not match";
    case Verdict::StoreUnreadable:
        return "store unreadable";
    }
    return "?";
}

// Makes state in home, tries the login and a change in a child, and checks
// what they did.
void tryState(const StoreState& state, test::TemporaryConfigHome& home, const Identity& owner,
              const QByteArray& goodStore)
{
    Paths paths;
    paths.config = QDir(home.root()).filePath("config");
    paths.elsewhere = QDir(home.root()).filePath("elsewhere");
    paths.goodStore = goodStore;
    home.use(paths.config);
    const AdministratorPassword store = home.store();
    paths.file = store.filePath();
    paths.folder = QFileInfo(paths.file).path();
    ASSERT_TRUE(paths.folder.startsWith(paths.config + "/"));

    ASSERT_NO_FATAL_FAILURE(state.make(paths));
    if (::geteuid() == 0) {
        ASSERT_NO_FATAL_FAILURE(giveTo(home.root(), owner));
    }
    const auto before = snapshot(home.root());
    const mode_t folderBefore = modeOf(paths.folder);
    const mode_t folderEntryBefore = modeOf(paths.folder, false);
    const mode_t fileEntryBefore = modeOf(paths.file, false);

    const QString current = state.login == Login::InitialAccepted ? Initial : Stored;
    QString trouble;
    const std::optional<QByteArray> result = inChild(
        owner,
        [&] {
            Outcome o;
            o.unprivileged = ::geteuid() != 0;
            const AdministratorPassword seen;  // the default store, as the program builds it
            o.initial = seen.check(Initial);
            o.stored = seen.check(Stored);
            // As the change dialog does: a change only once the current password matched.
            o.attempted = (current == Initial ? o.initial : o.stored) == Verdict::Matches;
            if (o.attempted) {
                if (state.fullDisk) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit tiny{8, 8};
                    ::setrlimit(RLIMIT_FSIZE, &tiny);
                }
                o.replaced = seen.replace(Next, &o.failure);
            }
            o.currentAfter = seen.check(current);
            o.nextAfter = seen.check(Next);
            return encode(o);
        },
        &trouble);
    ASSERT_TRUE(result) << trouble.toStdString();
    const Outcome o = decode(*result);
    EXPECT_TRUE(o.unprivileged) << "the states must be tried as an ordinary user";

    const auto expectVerdict = [](Verdict actual, Verdict expected, const char* what) {
        EXPECT_EQ(actual, expected) << what << ": " << name(actual) << ", expected " << name(expected);
    };
    switch (state.login) {
    case Login::InitialAccepted:
        expectVerdict(o.initial, Verdict::Matches, "initial password");
        expectVerdict(o.stored, Verdict::DoesNotMatch, "stored password");
        break;
    case Login::StoredAccepted:
        expectVerdict(o.initial, Verdict::DoesNotMatch, "initial password");
        expectVerdict(o.stored, Verdict::Matches, "stored password");
        break;
    case Login::Refused:
        expectVerdict(o.initial, Verdict::StoreUnreadable, "initial password");
        expectVerdict(o.stored, Verdict::StoreUnreadable, "stored password");
        break;
    }

    switch (state.change) {
    case Change::Succeeds: {
        EXPECT_TRUE(o.replaced) << o.failure.toStdString();
        expectVerdict(o.nextAfter, Verdict::Matches, "new password after the change");
        expectVerdict(o.currentAfter, Verdict::DoesNotMatch, "old password after the change");
        // Group and other lose their access; the owner's stays as it was.
        const mode_t folderAfter = modeOf(paths.folder);
        EXPECT_EQ(folderAfter & 077, 0u) << std::oct << folderAfter;
        EXPECT_EQ(folderAfter & 0700, folderBefore ? folderBefore & 0700 : 0700u) << std::oct << folderAfter;
        EXPECT_EQ(modeOf(paths.file) & 07777, 0600u) << std::oct << modeOf(paths.file);
        // A link stays a link.
        if (folderEntryBefore) {
            EXPECT_EQ(modeOf(paths.folder, false) & S_IFMT, folderEntryBefore & S_IFMT);
        }
        if (fileEntryBefore) {
            EXPECT_EQ(modeOf(paths.file, false) & S_IFMT, fileEntryBefore & S_IFMT);
        }
        break;
    }
    case Change::Fails:
        EXPECT_TRUE(o.attempted);
        EXPECT_FALSE(o.replaced);
        EXPECT_TRUE(o.failure.contains(QString::fromLocal8Bit(std::strerror(state.cause))))
            << o.failure.toStdString();
        EXPECT_TRUE(o.failure.contains(QDir::toNativeSeparators(paths.folder))) << o.failure.toStdString();
        EXPECT_FALSE(o.failure.contains(Next));
        expectVerdict(o.currentAfter, Verdict::Matches, "old password after the failed change");
        expectVerdict(o.nextAfter, Verdict::DoesNotMatch, "new password after the failed change");
        EXPECT_EQ(snapshot(home.root()), before) << "a failed change leaves the disk as it was";
        break;
    case Change::Refused:
        EXPECT_FALSE(o.attempted);
        expectVerdict(o.currentAfter, Verdict::StoreUnreadable, "old password after the refusal");
        expectVerdict(o.nextAfter, Verdict::StoreUnreadable, "new password after the refusal");
        EXPECT_EQ(snapshot(home.root()), before) << "a refused change leaves the disk as it was";
        break;
    }
}

TEST(StoreStatesTest, EveryStateLogsInAndChangesAsItMust)
{
    const std::optional<Identity> owner = unprivilegedIdentity();
    ASSERT_TRUE(owner) << "running as root, the states need the user 'nobody' to be tried without privileges";

    QByteArray goodStore;
    {
        test::TemporaryConfigHome scratch;
        ASSERT_TRUE(scratch.store().replace(Stored, nullptr));
        QFile file(scratch.store().filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        goodStore = file.readAll();
    }

    for (const StoreState& state : States()) {
        SCOPED_TRACE(state.what);
        test::TemporaryConfigHome home;
        tryState(state, home, *owner, goodStore);
        // Open the folders again, so that the home can be removed.
        const QString folder = QFileInfo(home.store().filePath()).path();
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        ::chmod(QFile::encodeName(QDir(home.root()).filePath("config")).constData(), 0700);
    }
}

}  // namespace
}  // namespace Kordex
