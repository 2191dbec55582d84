// Start-up figures of Kordex, each beside a plain Qt program doing the same in
// the same run: process start to the login dialog on screen, a click on Login
// to the main window on screen, the round trips to the X server on both ways,
// and the cost of one password check.

#include "app/PasswordForm.h"
#include "app/Startup.h"
#include "mainwindow/Main.h"
#include "passwordstore/AdministratorPassword.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

// The plain program's way from its login dialog to its main window: a
// password box and a button, then a maximised main window of plain labels.
void PlainLogInAndRun(int widgets)
{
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
}

void LoginToMainPlainQt(benchmark::State& state)
{
    const int widgets = mainWidgetCount();
    for (auto _ : state) {
        QElapsedTimer clock;
        MainShownWatcher watcher(clock, [](QWidget& window) { return qobject_cast<QMainWindow*>(&window) != nullptr; });
        logInWhenShown(clock, QStringLiteral("admin"), "password", "login");
        PlainLogInAndRun(widgets);
        if (watcher.seconds() < 0) {
            state.SkipWithError("the main window did not come on screen");
            return;
        }
        state.SetIterationTime(watcher.seconds());
    }
}
BENCHMARK(LoginToMainPlainQt)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Round trips to the X server ----------------------------------------------

// Over a remote display every wait for the X server's reply costs a network
// round trip. The programs run with the counter of bench/XRoundTrips.cpp
// preloaded, which tells the waits a link of long delay would make: to the
// login dialog on screen (process start included: the real kordex beside the
// plain login program), and from the login dialog on screen to the main
// window on screen (a child of this program on the X display, logging in as
// the login-to-main benchmarks do, for Kordex and for the plain program).

QString roundTripFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("round-trips"));
}

qint64 roundTripsSoFar(const QString& file)
{
    return QFileInfo(file).size();
}

QProcessEnvironment countingEnvironment(const QString& file)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(X_ROUND_TRIPS_LIBRARY));
    environment.insert(QStringLiteral("KORDEX_X_ROUND_TRIPS"), file);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// The round trips of a program to its report of the login on screen.
qint64 roundTripsToLogin(const char* binary, const TemporaryConfig& config)
{
    QTemporaryDir dir;
    QProcessEnvironment environment = countingEnvironment(roundTripFile(dir));
    environment.insert(QStringLiteral("KORDEX_REPORT_SHOWN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(binary), {});
    qint64 count = -1;
    while (count < 0 && process.waitForReadyRead(10000))
        if (process.readAll().contains("shown"))
            count = roundTripsSoFar(roundTripFile(dir));
    process.waitForFinished(10000);
    return count;
}

// The round trips of this program's child from the login on screen to the
// main window on screen, as it prints them.
qint64 roundTripsLoginToMain(const char* which, const TemporaryConfig& config)
{
    QTemporaryDir dir;
    QProcessEnvironment environment = countingEnvironment(roundTripFile(dir));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    // The plain program's main window is as large as Main, counted here: a
    // Main built in the child would bring Kordex's own ways with the X server
    // into the plain program's count.
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--count-login-to-main"), QString::fromLatin1(which),
                   QString::number(mainWidgetCount())});
    process.waitForFinished(30000);
    bool read = false;
    const qint64 count = process.readAllStandardOutput().trimmed().toLongLong(&read);
    return read && process.exitCode() == 0 ? count : -1;
}

// In the child: logs in once the login is on screen, notes the count then
// and once the main window is on screen, and prints the difference.
int CountLoginToMain(const QString& which, int plainWidgets)
{
    const QString file = qEnvironmentVariable("KORDEX_X_ROUND_TRIPS");
    const bool kordex = which == QLatin1String("kordex");
    qint64 atLogin = -1;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        atLogin = roundTripsSoFar(file);
        QWidget* box = modal->findChild<QWidget*>(kordex ? QStringLiteral("PasswordBox") : QStringLiteral("password"));
        if (auto* textBox = qobject_cast<ui::TextBox*>(box))
            box = textBox->editor();
        QTest::keyClicks(box, QStringLiteral("admin"));
        poll->deleteLater();
        QTest::mouseClick(modal->findChild<QPushButton*>(kordex ? QStringLiteral("ConfirmationButton")
                                                                : QStringLiteral("login")),
                          Qt::LeftButton);
    });
    poll->start(1);
    QElapsedTimer clock;
    qint64 atMain = -1;
    MainShownWatcher watcher(clock, [&](QWidget& window) {
        const bool isMain = kordex ? dynamic_cast<Main*>(&window) != nullptr
                                   : qobject_cast<QMainWindow*>(&window) != nullptr;
        if (isMain && atMain < 0)
            atMain = roundTripsSoFar(file);
        return isMain;
    });
    if (kordex)
        LogInAndRun();
    else
        PlainLogInAndRun(plainWidgets);
    if (atLogin < 0 || atMain < 0)
        return 1;
    if (qEnvironmentVariableIsSet("KORDEX_X_ROUND_TRIPS_TRACE"))
        std::fprintf(stderr, "round trips at the login %lld, at the main window %lld\n",
                     static_cast<long long>(atLogin), static_cast<long long>(atMain));
    std::printf("%lld\n", static_cast<long long>(atMain - atLogin));
    return 0;
}

// Counts are the same from run to run but for the odd reply that the event
// thread's timing brings: the median of a few runs each.
void XRoundTrips(benchmark::State& state)
{
    TemporaryConfig config(false);
    std::vector<double> toLogin[2];
    std::vector<double> toMain[2];
    for (auto _ : state) {
        const qint64 counts[] = {roundTripsToLogin(KORDEX_BINARY, config),
                                 roundTripsToLogin(PLAIN_LOGIN_BINARY, config),
                                 roundTripsLoginToMain("kordex", config), roundTripsLoginToMain("plain", config)};
        if (std::any_of(std::begin(counts), std::end(counts), [](qint64 count) { return count < 0; })) {
            state.SkipWithError("a program did not reach its window or counted nothing");
            return;
        }
        toLogin[0].push_back(double(counts[0]));
        toLogin[1].push_back(double(counts[1]));
        toMain[0].push_back(double(counts[2]));
        toMain[1].push_back(double(counts[3]));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["kordex_to_login"] = median(toLogin[0]);
    state.counters["plain_qt_to_login"] = median(toLogin[1]);
    state.counters["kordex_login_to_main"] = median(toMain[0]);
    state.counters["plain_qt_login_to_main"] = median(toMain[1]);
}

// Under an X display (tests/desktop/desktop-session), the launches on X11 too
// and the round trips, named after the window manager that frames the windows.
void RegisterX11Figures()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QByteArray onX11 = "/x11/" + (qEnvironmentVariableIsEmpty("KORDEX_WINDOW_MANAGER")
                                            ? QByteArrayLiteral("unknown_manager")
                                            : qgetenv("KORDEX_WINDOW_MANAGER"));
    benchmark::RegisterBenchmark(("LoginDialogOnScreen" + onX11).constData(), LoginDialogOnScreen, "xcb")
        ->UseManualTime()
        ->Iterations(LoginPairs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("XRoundTrips" + onX11).constData(), XRoundTrips)->Iterations(5);
}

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
    if (argc == 4 && std::strcmp(argv[1], "--count-login-to-main") == 0) {
        QApplication app(argc, argv);
        PrepareApplication(app);
        return CountLoginToMain(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    }
    // The offscreen platform's notes on every window would bury the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    RegisterX11Figures();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareApplication(app);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
