#include "dialogs/ChangePasswordForm.h"

#include "app/PasswordForm.h"
#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kordex {
namespace {

using namespace test::formcheck;
using Verdict = AdministratorPassword::Verdict;

const QString Caption = "Project - Password Change";
const QString Mismatch = "New Password and Confirm New Password fields do not match\n";
const QString TooShort = "New Password is too small;it must be at least six characters length\n";
const QString SameAsCurrent = "New Password is equal to the Current Password\n";
const QString WrongCurrent = "Current Password is not correct\n";
const QString ChangedElsewhere =
    "The administrator password was changed by another Kordex window after this dialog checked it, so the new "
    "password was not saved.\n\nClose this dialog: the password set in the other window is in force now.";
const QString ChangingElsewhere =
    "Another Kordex window is changing the administrator password at this moment, so the new password was not "
    "saved.\n\nClose this dialog: the password set in the other window will be in force.";

const std::vector<Row> ChangePasswordRows = {
    {"NewPasswordConfirmationBox", Kind::TextBox, "", {220, 160, 192, 31}, ui::Anchor::Left, Colours::Default,
     EntryFont},
    {"label3", Kind::Label, "Confirm New Password:", {12, 160, 184, 32}, ui::Anchor::Left, Colours::DarkLabel,
     CaptionFont, MiddleLeft},
    {"NewPasswordBox", Kind::TextBox, "", {220, 112, 192, 31}, ui::Anchor::Left, Colours::Default, EntryFont},
    {"label2", Kind::Label, "New Password:", {12, 112, 184, 32}, ui::Anchor::Left, Colours::DarkLabel, CaptionFont,
     MiddleLeft},
    {"CancelButton", Kind::Button, "Cancel", {220, 224, 90, 40}},
    {"ConfirmationButton", Kind::Button, "Change", {107, 224, 90, 40}},
    {"CurrentPasswordBox", Kind::TextBox, "", {220, 64, 192, 31}, ui::Anchor::Left, Colours::Default, EntryFont},
    {"label4", Kind::Label, "Current Password:", {12, 64, 184, 32}, ui::Anchor::Left, Colours::DarkLabel,
     CaptionFont, MiddleLeft},
    {"label1", Kind::Label, "Change Administrator Password:", {12, 16, 400, 32}, ui::Anchor::TopLeft,
     Colours::DarkLabel, HeadingFont, MiddleLeft},
};

const char* const Boxes[] = {"CurrentPasswordBox", "NewPasswordBox", "NewPasswordConfirmationBox"};

struct Entries {
    QString current;
    QString newPassword;
    QString confirmation;
};

void enter(QWidget& dialog, const Entries& entries)
{
    const QString* texts[] = {&entries.current, &entries.newPassword, &entries.confirmation};
    for (int i = 0; i < 3; ++i)
        if (!texts[i]->isEmpty())
            test::type(textBox(dialog, Boxes[i]), *texts[i]);
}

// Runs action once, as the message box with text comes on screen and
// before it can be answered.
class WhenBoxShows : public QObject {
public:
    WhenBoxShows(QString text, std::function<void()> action) : text_(std::move(text)), action_(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~WhenBoxShows() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (action_ && event->type() == QEvent::Show && box && box->text() == text_)
            std::exchange(action_, nullptr)();
        return false;
    }

private:
    QString text_;
    std::function<void()> action_;
};

// Every test starts from its own configuration folder with the stored
// password "Kapı-2024".
class ChangePasswordFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.store().replace(Current, nullptr)); }

    // Confirms a valid change to "new-password" and expects it refused with
    // refusal, the dialog left open and inForce the password that counts.
    void expectChangeRefused(const QString& refusal, const QString& inForce)
    {
        test::MessageBoxProbe probe({"Yes", "OK"});
        ChangePasswordForm dialog;
        test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
            enter(shown, {Current, "new-password", "new-password"});
            clickButton(shown, "ConfirmationButton");
            EXPECT_TRUE(shown.isVisible());
            clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        ASSERT_EQ(probe.count(), 2);
        const test::MessageBoxRecord& shown = probe.seen()[1];
        EXPECT_EQ(shown.text, refusal);
        EXPECT_EQ(shown.caption, Caption);
        EXPECT_EQ(shown.icon, ui::MessageBoxIcon::Error);
        EXPECT_EQ(home.store().check(inForce), Verdict::Matches);
        EXPECT_EQ(home.store().check("new-password"), Verdict::DoesNotMatch);
    }

    const QString Current = "Kapı-2024";
    test::TemporaryConfigHome home;
};

TEST_F(ChangePasswordFormTest, BuildsItsControlTable)
{
    ChangePasswordForm dialog;
    const ui::DialogResult result = runDialog(dialog, [](QWidget& shown) {
        expectTable(shown, Caption, {424, 301}, ChangePasswordRows,
                    {"CurrentPasswordBox", "ConfirmationButton", "CancelButton", "NewPasswordBox",
                     "NewPasswordConfirmationBox"});
        expectAnchoredAfterGrowing(shown, ChangePasswordRows, {80, 50});
    });
    EXPECT_EQ(result, ui::DialogResult::Cancel);
}

TEST_F(ChangePasswordFormTest, EveryBoxShowsOneStarPerCharacter)
{
    ChangePasswordForm dialog;
    test::onNextDialog<ChangePasswordForm>([](ChangePasswordForm& shown) {
        for (const char* name : Boxes) {
            SCOPED_TRACE(name);
            test::type(textBox(shown, name), "şğ üö1");
            EXPECT_EQ(static_cast<QLineEdit*>(textBox(shown, name).editor())->displayText(), "******");
        }
        clickButton(shown, "CancelButton");
    });
    dialog.ShowDialog();
}

TEST_F(ChangePasswordFormTest, ReportsEveryFailedRuleInOrderAndNeverAPassword)
{
    struct Case {
        const char* what;
        Entries entries;
        QStringList lines;  // empty: no report, the confirmation follows
    };
    const std::vector<Case> cases = {
        {"all empty", {"", "", ""}, {TooShort, SameAsCurrent, WrongCurrent}},
        {"confirmation differs in case only", {Current, "Secret-1", "secret-1"}, {Mismatch}},
        {"five characters", {Current, "abcde", "abcde"}, {TooShort}},
        {"new equal to current", {Current, Current, Current}, {SameAsCurrent}},
        {"current in other case", {"KAPI-2024", "Secret-1", "Secret-1"}, {WrongCurrent}},
        {"every rule", {"abc", "abc", "abd"}, {Mismatch, TooShort, SameAsCurrent, WrongCurrent}},
        {"six Turkish letters", {Current, "şğüöçı", "şğüöçı"}, {}},
        {"six characters", {Current, "abcdef", "abcdef"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool valid = c.lines.isEmpty();
        test::MessageBoxProbe probe({valid ? "No" : "OK"});
        ChangePasswordForm dialog;
        test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
            enter(shown, c.entries);
            clickButton(shown, "ConfirmationButton");
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(textBox(shown, "CurrentPasswordBox").text(), c.entries.current);
            EXPECT_EQ(textBox(shown, "NewPasswordBox").text(), c.entries.newPassword);
            EXPECT_EQ(textBox(shown, "NewPasswordConfirmationBox").text(), c.entries.confirmation);
            clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& shown = probe.only();
        if (valid) {
            expectQuestion(shown, "Password Change");
        } else {
            expectReport(shown, ReportHeader + c.lines.join(""));
            for (const QString& typed : {c.entries.current, c.entries.newPassword, Current}) {
                if (typed.size() > 3) {
                    EXPECT_FALSE(shown.text.contains(typed)) << typed.toStdString();
                }
            }
        }
        // Nothing changes without a Yes.
        EXPECT_EQ(home.store().check(Current), Verdict::Matches);
    }
}

TEST_F(ChangePasswordFormTest, AConfirmedChangeIsWhatTheNextLoginAccepts)
{
    const QString newPassword = "şğüöçı";
    {
        test::MessageBoxProbe probe({"No", "Yes"});
        ChangePasswordForm dialog;
        test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
            enter(shown, {Current, newPassword, newPassword});
            clickButton(shown, "ConfirmationButton");
            // No keeps everything, and a second click asks afresh.
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(home.store().check(Current), Verdict::Matches);
            clickButton(shown, "ConfirmationButton");
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::OK);
        EXPECT_EQ(probe.count(), 2);
    }

    struct Login {
        QString entry;
        ui::DialogResult verdict;
    };
    for (const Login& login : {Login{newPassword, ui::DialogResult::OK}, Login{Current, ui::DialogResult::Cancel}}) {
        SCOPED_TRACE(login.entry.toStdString());
        test::MessageBoxProbe probe(login.verdict == ui::DialogResult::OK ? QStringList{} : QStringList{"OK"});
        PasswordForm form;
        test::onNextDialog<PasswordForm>([&](PasswordForm& shown) {
            test::type(textBox(shown, "PasswordBox"), login.entry);
            clickButton(shown, "ConfirmationButton");
            if (shown.isVisible())
                clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(form.ShowDialog(), login.verdict);
    }
}

TEST_F(ChangePasswordFormTest, AChangeThatCannotBeStoredNamesTheCauseAndKeepsTheDialogAndTheOldPassword)
{
    // A file size limit makes the write fail after its first bytes, as a
    // full disk would; the signal it raises is ignored so the write reports it.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    test::MessageBoxProbe probe({"Yes", "OK"});
    ChangePasswordForm dialog;
    test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
        enter(shown, {Current, "new-password", "new-password"});
        rlimit tiny = saved;
        tiny.rlim_cur = 8;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        clickButton(shown, "ConfirmationButton");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(shown.isVisible());
        clickButton(shown, "CancelButton");
    });
    EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_EQ(probe.count(), 2);
    const test::MessageBoxRecord& failure = probe.seen()[1];
    EXPECT_EQ(failure.text, QString("The new password could not be saved: the file %1 cannot be written: %2.\n\n"
                                    "The current password is still in force.")
                                .arg(QDir::toNativeSeparators(home.store().filePath()),
                                     QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(failure.caption, Caption);
    EXPECT_EQ(failure.icon, ui::MessageBoxIcon::Error);
    EXPECT_EQ(home.store().check(Current), Verdict::Matches);
    EXPECT_EQ(home.store().check("new-password"), Verdict::DoesNotMatch);
}

TEST_F(ChangePasswordFormTest, AChangeMadeInAnotherWindowMeanwhileIsKeptAndThisOneRefused)
{
    const QString otherWindows = "Diğer-pencere-1";
    // The other window changes the password while this one asks its question.
    WhenBoxShows meanwhile(Question, [&] {
        QString failure;
        ASSERT_EQ(home.store().change(Current, otherWindows, &failure), AdministratorPassword::Change::Done)
            << failure.toStdString();
    });
    expectChangeRefused(ChangedElsewhere, otherWindows);
}

TEST_F(ChangePasswordFormTest, AChangeWhileAnotherWindowHoldsTheStoreSaysThatWindowsPasswordWillBeInForce)
{
    // The other window holds the store's lock for longer than a change waits.
    const QByteArray lockFile =
        QFile::encodeName(QFileInfo(home.store().filePath()).path() + "/.administrator-password.lock");
    const int held = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    expectChangeRefused(ChangingElsewhere, Current);
    ::close(held);
}

TEST_F(ChangePasswordFormTest, AChangeWhoseFolderMissedTheDiskIsInForceAndSaysSo)
{
    AdministratorPassword::syncToDisk = [](int fd) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    test::MessageBoxProbe probe({"Yes", "OK"});
    ChangePasswordForm dialog;
    test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
        enter(shown, {Current, "new-password", "new-password"});
        clickButton(shown, "ConfirmationButton");
    });
    const ui::DialogResult result = dialog.ShowDialog();
    AdministratorPassword::syncToDisk = ::fsync;
    EXPECT_EQ(result, ui::DialogResult::OK);
    ASSERT_EQ(probe.count(), 2);
    const test::MessageBoxRecord& warning = probe.seen()[1];
    EXPECT_EQ(warning.text, QString("The new password is in force, but it may not have reached the disk: the folder %1 "
                                    "cannot be written to disk: %2.\n\nIf the previous password is asked for after a "
                                    "power cut, log in with it and change the password again.")
                                .arg(QFileInfo(home.store().filePath()).path(),
                                     QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(warning.caption, Caption);
    EXPECT_EQ(warning.icon, ui::MessageBoxIcon::Warning);
    EXPECT_EQ(home.store().check("new-password"), Verdict::Matches);
}

TEST_F(ChangePasswordFormTest, AnUnreadableStoreIsNamedWithoutBlamingTheCurrentPassword)
{
    QFile file(home.store().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("damaged\n");
    file.close();

    struct Case {
        const char* what;
        Entries entries;
        QStringList lines;  // the rule lines still reported before the store's message
    };
    const std::vector<Case> cases = {
        {"valid entries", {Current, "new-password", "new-password"}, {}},
        {"broken rules", {Current, "new", "other"}, {Mismatch, TooShort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MessageBoxProbe probe(c.lines.isEmpty() ? QStringList{"OK"} : QStringList{"OK", "OK"});
        ChangePasswordForm dialog;
        test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
            enter(shown, c.entries);
            clickButton(shown, "ConfirmationButton");
            EXPECT_TRUE(shown.isVisible());
            clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        ASSERT_EQ(probe.count(), c.lines.isEmpty() ? 1 : 2);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(probe.seen()[0].text, ReportHeader + c.lines.join(""));
        }
        const test::MessageBoxRecord& store = probe.seen().back();
        EXPECT_EQ(store.text, home.store().unreadableMessage());
        EXPECT_EQ(store.caption, Caption);
        EXPECT_EQ(store.icon, ui::MessageBoxIcon::Error);
        EXPECT_EQ(home.store().check("new-password"), Verdict::StoreUnreadable);
    }
}

TEST_F(ChangePasswordFormTest, CancelAndTheCloseBoxCloseWithoutAnyCheck)
{
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel");
        test::MessageBoxProbe probe(QStringList{});
        ChangePasswordForm dialog;
        test::onNextDialog<ChangePasswordForm>([&](ChangePasswordForm& shown) {
            enter(shown, {Current, "new-password", "new-password"});
            cancelOrClose(shown, byCloseBox);
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        EXPECT_EQ(probe.count(), 0);
        EXPECT_EQ(home.store().check(Current), Verdict::Matches);
    }
}

}  // namespace
}  // namespace Kordex
