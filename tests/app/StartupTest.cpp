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

}  // namespace
}  // namespace Kordex
