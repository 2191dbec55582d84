#include "app/Startup.h"

#include "app/PasswordForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace Kordex {
namespace {

// Follows one start-up from outside: whether a main window was ever built,
// whether it came on screen after the login dialog was gone, and closes it
// with its close box once it is on screen, as the administrator would.
class MainWindowWatch : public QObject {
public:
    MainWindowWatch()
    {
        qApp->installEventFilter(this);
        connect(&poll_, &QTimer::timeout, this, &MainWindowWatch::closeOnceOnScreen);
        poll_.start(5);
    }
    ~MainWindowWatch() override { qApp->removeEventFilter(this); }

    bool built() const { return built_; }
    bool shownAfterLogin() const { return shownAfterLogin_; }

protected:
    bool eventFilter(QObject* watched, QEvent*) override
    {
        // Main's constructor adds its controls, and the form hears of each;
        // dynamic_cast sees a Main from the constructor's body on.
        if (dynamic_cast<Main*>(watched))
            built_ = true;
        return false;
    }

private:
    void closeOnceOnScreen()
    {
        Main* main = nullptr;
        bool loginAlive = false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* candidate = dynamic_cast<Main*>(window))
                main = candidate;
            loginAlive = loginAlive || dynamic_cast<PasswordForm*>(window);
        }
        if (main && main->isVisible() && main->windowHandle() && main->windowHandle()->isExposed()) {
            shownAfterLogin_ = !loginAlive;
            test::closeBox(*main);
        }
    }

    QTimer poll_;
    bool built_ = false;
    bool shownAfterLogin_ = false;
};

void clickButton(QWidget& form, const char* name)
{
    test::click(*test::child<ui::Button>(form, name));
}

TEST(StartupTest, OnlyASuccessfulLoginOpensTheMainWindowAndEveryPathEndsWithZero)
{
    struct Case {
        const char* what;
        QStringList answers;  // the message boxes the login shows
        std::function<void(PasswordForm&)> act;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"right password",
         {},
         [](PasswordForm& login) {
             test::type(*test::child<ui::TextBox>(login, "PasswordBox"), "admin");
             clickButton(login, "ConfirmationButton");
         },
         true},
        {"wrong password, then Cancel",
         {"OK"},
         [](PasswordForm& login) {
             test::type(*test::child<ui::TextBox>(login, "PasswordBox"), "wrong");
             clickButton(login, "ConfirmationButton");
             clickButton(login, "CancelButton");
         },
         false},
        {"Cancel with the right password typed",
         {},
         [](PasswordForm& login) {
             test::type(*test::child<ui::TextBox>(login, "PasswordBox"), "admin");
             clickButton(login, "CancelButton");
         },
         false},
        {"close box", {}, [](PasswordForm& login) { test::closeBox(login); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryConfigHome home;
        test::MessageBoxProbe probe(c.answers);
        MainWindowWatch watch;
        test::onNextDialog<PasswordForm>(c.act);
        EXPECT_EQ(LogInAndRun(), 0);
        EXPECT_EQ(probe.count(), c.answers.size());
        EXPECT_EQ(watch.built(), c.opens);
        EXPECT_EQ(watch.shownAfterLogin(), c.opens);
    }
}

// The program itself: its command line reaches neither Kordex nor Qt (an
// unknown platform named there would end it at once), the login dialog is
// the first window, and the run ends with 0.
TEST(StartupTest, TheProgramIgnoresItsCommandLine)
{
    const QString program = QCoreApplication::applicationDirPath() + "/../app/kordex";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "kordex is not built beside the tests: " << program.toStdString();
    test::TemporaryConfigHome home;
    QProcess kordex;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORDEX_REPORT_SHOWN", "1");
    kordex.setProcessEnvironment(environment);
    kordex.start(program, {"-platform", "no-such-platform", "--help", "admin"});
    ASSERT_TRUE(kordex.waitForFinished(30000));
    EXPECT_EQ(kordex.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kordex.exitCode(), 0);
    EXPECT_EQ(kordex.readAllStandardOutput(), "shown PasswordForm\n");
}

// Where no window can be opened, the program says so in one line naming the
// display it tried, and fails with 1 instead of Qt's abort and core dump.
TEST(StartupTest, WithoutADisplayTheProgramSaysWhichItTriedAndEndsWithOne)
{
    const QString program = QCoreApplication::applicationDirPath() + "/../app/kordex";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "kordex is not built beside the tests: " << program.toStdString();
    test::TemporaryConfigHome home;
    QTemporaryDir runtime;  // a runtime folder where no compositor listens
    const QString socket = runtime.path() + "/wayland-0";
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> environment;
        QString line;
    };
    const QString needed = "kordex: a graphical session is needed, but ";
    const std::vector<Case> cases = {
        {"no display at all", {}, needed + "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"},
        {"an X display nobody serves", {{"DISPLAY", ":65000"}}, needed + "the X display \":65000\" does not answer"},
        {"a Wayland display nobody serves",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", runtime.path()}},
         needed + "the Wayland display \"" + socket + "\" does not answer"},
        {"neither of both",
         {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", runtime.path()}},
         needed + "the X display \":65000\" does not answer; the Wayland display \"" + socket +
             "\" does not answer"},
        {"Wayland chosen, without a runtime folder",
         {{"QT_QPA_PLATFORM", "wayland"}},
         needed + "the Wayland display \"wayland-0\" cannot be found (XDG_RUNTIME_DIR is empty)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"})
            environment.remove(name);
        for (const auto& [name, value] : c.environment)
            environment.insert(name, value);
        QProcess kordex;
        kordex.setProcessEnvironment(environment);
        kordex.start(program, QStringList{});
        ASSERT_TRUE(kordex.waitForFinished(30000));
        // A signal (Qt's abort) would be a crash exit, with a core dump.
        EXPECT_EQ(kordex.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kordex.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(kordex.readAllStandardError()), c.line + "\n");
        EXPECT_EQ(kordex.readAllStandardOutput(), "");
    }
}

}  // namespace
}  // namespace Kordex
