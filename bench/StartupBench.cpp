// Start-up figures of Kordex, each beside a plain Qt program doing the same in
// the same run: process start to the login dialog on screen, a click on Login
// to the main window on screen, and the cost of one password check.

#include "app/PasswordForm.h"
#include "app/Startup.h"
#include "mainwindow/Main.h"
#include "passwordstore/AdministratorPassword.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace Kordex;

const QString StoredPassword = QStringLiteral("kordex-2024");

// Points the administrator password store at a folder of its own for one
// benchmark, optionally holding a stored hash.
class TemporaryConfig {
public:
    explicit TemporaryConfig(bool withStoredPassword)
    {
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        if (withStoredPassword)
            AdministratorPassword().replace(StoredPassword, nullptr);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// --- Process start to the login dialog on screen ---------------------------

// Starts the program and returns the seconds until it reports its dialog on
// screen, or a negative number when it does not report it and end with 0.
double secondsToLoginOnScreen(const QProcessEnvironment& environment, const char* binary)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromLocal8Bit(binary), {});
    bool shown = false;
    while (!shown && process.waitForReadyRead(10000))
        shown = process.readAll().contains("shown");
    const double seconds = clock.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    if (!shown || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return seconds;
}

QProcessEnvironment launchEnvironment(const TemporaryConfig& config, const char* platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    environment.insert(QStringLiteral("KORDEX_REPORT_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    return environment;
}

// The two programs take turns on one platform (offscreen, or the X display
// the benchmark runs under, where the window manager frames the dialog), so
// that a machine or window manager busy for a moment weighs on both alike,
// and each goes first in every other pair, since the one that follows meets
// a window manager still busy with the window just closed. The time is
// Kordex's, beside both medians and the median over the pairs of Kordex's
// time over the plain program's in the same pair (ratio): on a shared
// machine whose load changes from second to second, the pairs' own ratios
// vary far less than the ratio of the two medians.
void LoginDialogOnScreen(benchmark::State& state, const char* platform)
{
    TemporaryConfig config(false);
    const QProcessEnvironment environment = launchEnvironment(config, platform);
    std::vector<double> kordex;
    std::vector<double> plain;
    std::vector<double> pairRatios;
    for (auto _ : state) {
        double plainSeconds = 0;
        double kordexSeconds = 0;
        if (plain.size() % 2 == 0) {
            plainSeconds = secondsToLoginOnScreen(environment, PLAIN_LOGIN_BINARY);
            kordexSeconds = secondsToLoginOnScreen(environment, KORDEX_BINARY);
        } else {
            kordexSeconds = secondsToLoginOnScreen(environment, KORDEX_BINARY);
            plainSeconds = secondsToLoginOnScreen(environment, PLAIN_LOGIN_BINARY);
        }
        if (plainSeconds < 0 || kordexSeconds < 0) {
            state.SkipWithError("a program did not report its dialog on screen and end with 0");
            return;
        }
        plain.push_back(plainSeconds);
        kordex.push_back(kordexSeconds);
        pairRatios.push_back(kordexSeconds / plainSeconds);
        state.SetIterationTime(kordexSeconds);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["kordex_ms"] = median(kordex) * 1e3;
    state.counters["plain_qt_ms"] = median(plain) * 1e3;
    state.counters["ratio"] = median(pairRatios);
}
constexpr int LoginPairs = 61;
BENCHMARK_CAPTURE(LoginDialogOnScreen, offscreen, "offscreen")
    ->UseManualTime()
    ->Iterations(LoginPairs)
    ->Unit(benchmark::kMillisecond);

// Under an X display (tests/desktop/desktop-session), the same on X11 too,
// named after the window manager that frames the dialog.
void RegisterX11Launches()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QByteArray manager = qEnvironmentVariableIsEmpty("KORDEX_WINDOW_MANAGER")
                                   ? QByteArrayLiteral("unknown_manager")
                                   : qgetenv("KORDEX_WINDOW_MANAGER");
    benchmark::RegisterBenchmark(("LoginDialogOnScreen/x11/" + manager).constData(), LoginDialogOnScreen, "xcb")
        ->UseManualTime()
        ->Iterations(LoginPairs)
        ->Unit(benchmark::kMillisecond);
}

// --- A click on Login to the main window on screen --------------------------

// Stops the clock when a top-level window accepted by isMain is first
// exposed, then closes that window once its frame is drawn.
class MainShownWatcher : public QObject {
public:
    MainShownWatcher(QElapsedTimer& clock, std::function<bool(QWidget&)> isMain)
        : clock_(clock), isMain_(std::move(isMain))
    {
        qApp->installEventFilter(this);
    }
    double seconds() const { return seconds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || seconds_ >= 0)
            return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == watched && window->windowHandle()->isExposed() && isMain_(*window)) {
                seconds_ = clock_.nsecsElapsed() / 1e9;
                QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QElapsedTimer& clock_;
    std::function<bool(QWidget&)> isMain_;
    double seconds_ = -1;
};

// Once the modal login is on screen: types the password, starts the clock and
// clicks the button that logs in.
void logInWhenShown(QElapsedTimer& clock, const QString& password, const char* boxName, const char* buttonName)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [=, &clock] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        QWidget* box = modal->findChild<QWidget*>(QString::fromLatin1(boxName));
        if (auto* textBox = qobject_cast<ui::TextBox*>(box))
            box = textBox->editor();
        QTest::keyClicks(box, password);
        poll->deleteLater();
        clock.start();
        QTest::mouseClick(modal->findChild<QPushButton*>(QString::fromLatin1(buttonName)), Qt::LeftButton);
    });
    poll->start(1);
}

void LoginToMainKordex(benchmark::State& state)
{
    const bool stored = state.range(0) != 0;
    TemporaryConfig config(stored);
    for (auto _ : state) {
        QElapsedTimer clock;
        MainShownWatcher watcher(clock, [](QWidget& window) { return dynamic_cast<Main*>(&window) != nullptr; });
        logInWhenShown(clock, stored ? StoredPassword : QStringLiteral("admin"), "PasswordBox", "ConfirmationButton");
        LogInAndRun();
        if (watcher.seconds() < 0) {
            state.SkipWithError("the main window did not come on screen");
            return;
        }
        state.SetIterationTime(watcher.seconds());
    }
}
BENCHMARK(LoginToMainKordex)->ArgName("stored_hash")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline main window holds as many plain widgets as Main does.
int mainWidgetCount()
{
    static const int count = [] {
        Main probe;
        return int(probe.findChildren<QWidget*>().size());
    }();
    return count;
}

void LoginToMainPlainQt(benchmark::State& state)
{
    const int widgets = mainWidgetCount();
    for (auto _ : state) {
        QElapsedTimer clock;
        MainShownWatcher watcher(clock, [](QWidget& window) { return qobject_cast<QMainWindow*>(&window) != nullptr; });
        logInWhenShown(clock, QStringLiteral("admin"), "password", "login");
        bool admitted = false;
        {
            QDialog dialog;
            dialog.resize(456, 173);
            auto* password = new QLineEdit(&dialog);
            password->setObjectName(QStringLiteral("password"));
            password->setEchoMode(QLineEdit::Password);
            auto* login = new QPushButton(QStringLiteral("Login"), &dialog);
            login->setObjectName(QStringLiteral("login"));
            login->move(0, 40);
            QObject::connect(login, &QPushButton::clicked, &dialog, [&] {
                if (password->text() == QLatin1String("admin"))
                    dialog.accept();
            });
            admitted = dialog.exec() == QDialog::Accepted;
        }
        if (admitted) {
            QMainWindow window;
            auto* central = new QWidget;
            auto* grid = new QGridLayout(central);
            for (int i = 0; i + 2 < widgets; ++i)
                grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)), i / 20, i % 20);
            window.setCentralWidget(central);
            window.showMaximized();
            while (window.isVisible())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (watcher.seconds() < 0) {
            state.SkipWithError("the main window did not come on screen");
            return;
        }
        state.SetIterationTime(watcher.seconds());
    }
}
BENCHMARK(LoginToMainPlainQt)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- One password check -----------------------------------------------------

void PasswordCheck(benchmark::State& state)
{
    TemporaryConfig config(true);
    const AdministratorPassword password;
    for (auto _ : state)
        benchmark::DoNotOptimize(password.check(StoredPassword));
}
BENCHMARK(PasswordCheck)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform's notes on every window would bury the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    RegisterX11Launches();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareApplication(app);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
