#include "tests/support/Probe.h"

#include "ui/Control.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace Kordex::test {

namespace {
std::deque<std::function<void(QWidget&)>> armedForms;
std::vector<QPointer<QWidget>> handledForms;
std::vector<MessageBoxProbe*> probes;

bool onScreen(const QWidget* window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

bool handled(const std::vector<QPointer<QWidget>>& list, const QWidget* window)
{
    return std::any_of(list.begin(), list.end(), [window](const QPointer<QWidget>& w) { return w == window; });
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QPoint pointIn(const QWidget& control, QPoint local)
{
    if (local == QPoint(-1, -1))
        local = control.rect().center();
    return control.mapTo(control.window(), local);
}

void ensurePolling();
}  // namespace

// A window that has been hidden may come again (a form shown twice, or a new
// box at a freed address): it counts as new once it was off screen.
class HideWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            forget(handledForms, watched);
            for (MessageBoxProbe* probe : probes)
                forget(probe->handled_, watched);
        }
        return false;
    }

    static void forget(std::vector<QPointer<QWidget>>& list, QObject* window)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [window](const QPointer<QWidget>& w) { return !w || w == window; }),
                   list.end());
    }
};

void remember(std::vector<QPointer<QWidget>>& list, QWidget* window)
{
    static HideWatcher* watcher = new HideWatcher;
    window->installEventFilter(watcher);
    list.emplace_back(window);
}

void pollModals()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!onScreen(modal))
        return;
    if (qobject_cast<QMessageBox*>(modal)) {
        if (!probes.empty())
            probes.back()->poll();
        return;
    }
    if (armedForms.empty() || !qobject_cast<ui::FormBase*>(modal) || handled(handledForms, modal))
        return;
    remember(handledForms, modal);
    auto action = std::move(armedForms.front());
    armedForms.pop_front();
    // Run from a timer of its own, so that forms and boxes it opens in turn
    // are still seen by the poller.
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, modal, [action = std::move(action), target] {
        if (!target)
            return;
        action(*target);
        // A fatal failure returns from the action early and may leave the
        // form open: closed here, the test ends rather than waiting in the
        // form's loop until its time runs out.
        if (target && target->isVisible() && ::testing::Test::HasFatalFailure())
            target->close();
    });
}

namespace {
void ensurePolling()
{
    static QTimer* poller = [] {
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, &pollModals);
        timer->start();
        return timer;
    }();
    (void)poller;
}
}  // namespace

MessageBoxProbe::MessageBoxProbe(QStringList answers) : answers_(std::move(answers))
{
    probes.push_back(this);
    ensurePolling();
}

MessageBoxProbe::~MessageBoxProbe()
{
    probes.erase(std::remove(probes.begin(), probes.end(), this), probes.end());
}

const MessageBoxRecord& MessageBoxProbe::only() const
{
    if (seen_.size() != 1)
        throw std::runtime_error("expected exactly one message box, saw " + std::to_string(seen_.size()));
    return seen_.front();
}

void MessageBoxProbe::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || handled(handled_, box))
        return;
    remember(handled_, box);

    MessageBoxRecord record;
    record.text = box->text();
    record.caption = box->windowTitle();
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    for (QAbstractButton* button : buttons)
        record.buttons << plain(button->text());
    switch (box->icon()) {
    case QMessageBox::Warning:
        record.icon = ui::MessageBoxIcon::Warning;
        break;
    case QMessageBox::Question:
        record.icon = ui::MessageBoxIcon::Question;
        break;
    case QMessageBox::Critical:
        record.icon = ui::MessageBoxIcon::Error;
        break;
    default:
        record.icon = ui::MessageBoxIcon::Information;
        break;
    }
    if (box->defaultButton())
        record.defaultButton = plain(box->defaultButton()->text());
    seen_.push_back(record);

    // A box the test did not expect, or whose buttons do not hold the answer,
    // fails the test and is answered No or OK, so that the test goes on.
    QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
    if (!record.buttons.contains(answer)) {
        ADD_FAILURE() << "unexpected message box (answer \"" << answer.toStdString()
                      << "\"): " << record.caption.toStdString() << ": " << record.text.toStdString();
        answer = record.buttons.contains(QStringLiteral("No")) ? QStringLiteral("No") : QStringLiteral("OK");
    }
    for (QAbstractButton* button : buttons) {
        if (plain(button->text()) == answer) {
            QTimer::singleShot(0, box, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            return;
        }
    }
}

void onNextModal(std::function<void(QWidget& modal)> action)
{
    armedForms.push_back(std::move(action));
    ensurePolling();
}

void movePointer(QWidget& control, QPoint local)
{
    QTest::mouseMove(control.window()->windowHandle(), pointIn(control, local));
}

void movePointerOff(QWidget& window)
{
    // A point on the bare form (or on a panel), where no control lies.
    for (int y = 2; y < window.height(); y += 6) {
        for (int x = 2; x < window.width(); x += 6) {
            const QWidget* under = window.childAt(x, y);
            if (!under || qobject_cast<const ui::Panel*>(under) ||
                under->objectName() == QLatin1String("clientArea") ||
                under->objectName() == QLatin1String("qt_scrollarea_viewport")) {
                QTest::mouseMove(window.windowHandle(), QPoint(x, y));
                return;
            }
        }
    }
    ADD_FAILURE() << "no free point on " << window.objectName().toStdString();
}

namespace {
// A click on a window that no modal window blocks makes it the active one,
// as a window manager does.
void activateForClick(QWidget& control)
{
    QWidget* window = control.window();
    QWidget* modal = QApplication::activeModalWidget();
    if ((!modal || modal == window) && QApplication::activeWindow() != window)
        window->activateWindow();
}
}  // namespace

void click(QWidget& control, QPoint local)
{
    activateForClick(control);
    QTest::mouseClick(control.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointIn(control, local));
}

void doubleClick(QWidget& control, QPoint local)
{
    activateForClick(control);
    QTest::mouseDClick(control.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointIn(control, local));
}

bool hover(QWidget& control, int timeoutMs)
{
    QSignalSpy hovered(&control, SIGNAL(MouseHover()));
    movePointer(control);
    return hovered.count() > 0 || hovered.wait(timeoutMs);
}

void type(ui::TextBox& box, const QString& text)
{
    click(box);
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = box.editor();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

void closeBox(QWidget& window)
{
    // What the title bar's close box asks of the window.
    window.windowHandle()->close();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace Kordex::test
