#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace Kordex {
namespace {

using namespace ui;
namespace x11 = test::x11;
using test::waitFor;

// A form with hover help on a wide strip, on a confirm button in the corner
// (its report opens over the middle of the form) and on a button in the
// middle (the report opens over it).
class HoverForm : public Form<HoverForm> {
public:
    HoverForm()
    {
        CornerButton = add<Button>({.name = "CornerButton", .text = "Confirm", .location = {8, 8}, .size = {90, 40}},
                                   {.Click = &HoverForm::Report, .MouseHover = &HoverForm::Hover, .MouseLeave = &HoverForm::MouseLeave});
        MiddleButton = add<Button>({.name = "MiddleButton", .text = "Confirm", .location = {255, 180}, .size = {90, 40}},
                                   {.Click = &HoverForm::Report, .MouseHover = &HoverForm::Hover, .MouseLeave = &HoverForm::MouseLeave});
        Strip = add<Label>({.name = "Strip", .text = "strip", .location = {8, 340}, .size = {584, 40}},
                           {.MouseHover = &HoverForm::Hover});
        StatusBar = add<Label>({.name = "StatusBar", .location = {8, 8}, .size = {584, 30}});
        configure({.name = "HoverForm", .text = "Hover", .clientSize = {600, 400}});
        StatusBar->move(110, 8);
        // The events are taken from the controls' signals, the status line's
        // texts from the handlers that write it.
        record(CornerButton);
        record(MiddleButton);
        connect(Strip, &Label::MouseHover, this, [this] { events << "hover Strip"; });
    }

    Button* CornerButton;
    Button* MiddleButton;
    Label* Strip;
    Label* StatusBar;
    QStringList events;
    // The status line's texts in the order they were written.
    QStringList statusTexts;

private:
    void Report()
    {
        events << "report";
        MessageBox::Show("The following errors found in your input:\n\n", "Errors Found in the Input",
                         MessageBoxButtons::OK, MessageBoxIcon::Warning);
        events << "report closed";
    }
    void Hover(QObject* sender) { showStatus(sender->objectName()); }
    void MouseLeave() { showStatus(""); }
    void showStatus(const QString& text)
    {
        StatusBar->setText(text);
        statusTexts << text;
    }
    void record(Button* button)
    {
        connect(button, &Button::MouseHover, this, [this, button] { events << "hover " + button->objectName(); });
        connect(button, &Button::MouseLeave, this, [this] { events << "leave"; });
    }
};

// The last pointer position a control has seen move over it.
class MoveLog : public QObject {
public:
    explicit MoveLog(QWidget& control) { control.installEventFilter(this); }
    QPoint last{-1, -1};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::HoverMove)
            last = static_cast<QHoverEvent*>(event)->globalPosition().toPoint();
        return false;
    }
};

// Whether the pointer has come into a window and gone out of it again.
class PointerSight : public QObject {
public:
    explicit PointerSight(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    bool entered = false;
    bool left = false;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || widget->window() != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::MouseMove:
            entered = true;
            break;
        case QEvent::Leave:
            left = entered && widget == &window_;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& window_;
};

class HoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        x11::movePointer(QPoint(0, 0));
        form.Show();
        // Where the window manager places it (kwin moves it after mapping),
        // and Qt knows that place: pointer moves go by Qt's idea of it.
        ASSERT_TRUE(waitFor([this] {
            return form.isActiveWindow() && form.windowHandle()->isExposed() &&
                   x11::clientRect(form).topLeft() == form.mapToGlobal(QPoint(0, 0));
        }));
        ASSERT_TRUE(formSeesThePointer());
        form.events.clear();
        form.statusTexts.clear();
    }

    // The first pointer moves of a session can go unseen under mutter 48
    // (Debian 13: the first case failed one run in three), though the window
    // is active and where Qt knows it; each case starts once the form has
    // seen the pointer come in and go out again.
    bool formSeesThePointer()
    {
        PointerSight sight(form);
        const QPoint centre = form.mapToGlobal(form.rect().center());
        for (int attempt = 0; attempt < 10 && !sight.entered; ++attempt) {
            x11::movePointer(centre + QPoint(attempt, attempt));
            waitFor([&] { return sight.entered; }, 500);
        }
        x11::movePointer(QPoint(0, 0));
        return sight.entered && waitFor([&] { return sight.left; });
    }
    void TearDown() override { form.Close(); }

    // Moves the real pointer and waits until control has seen it there.
    static void moveOver(QWidget& control, MoveLog& log, QPoint local)
    {
        const QPoint global = control.mapToGlobal(local);
        x11::movePointer(global);
        ASSERT_TRUE(waitFor([&] { return log.last == global; })) << "pointer move not seen";
    }

    // Lets the given time pass while events are processed, for what must not
    // happen within a time.
    static void letPass(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        waitFor([&] { return clock.elapsed() >= milliseconds; }, milliseconds * 2 + 1000);
    }

    // Runs action once the report is on screen and active, from inside its
    // modal loop; the action answers it.
    void whenReportShows(std::function<void(QMessageBox&)> action)
    {
        auto* poll = new QTimer(&form);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || !box->windowHandle()->isExposed())
                return;
            poll->stop();
            poll->deleteLater();
            action(*box);
        });
        poll->start(5);
    }

    void restOn(QWidget& control, const char* hover)
    {
        // kwin may move a new window once more after Qt has learnt a place
        // for it: the pointer follows the control until it rests there.
        ASSERT_TRUE(waitFor([&] {
            if (!control.rect().contains(control.mapFromGlobal(QCursor::pos()))) {
                form.events.clear();
                x11::movePointer(control);
            }
            return form.events == QStringList{hover};
        })) << "events: " << qPrintable(form.events.join(", "));
    }

    void clickAndWaitForTheReportToClose()
    {
        x11::clickButton();
        ASSERT_TRUE(waitFor([&] { return form.events.contains("report closed") && form.isActiveWindow(); }));
    }

    HoverForm form;
};

TEST_F(HoverTest, APointerThatKeepsMovingRaisesNothingUntilItRests)
{
    QSignalSpy hovers(form.Strip, &Label::MouseHover);
    MoveLog log(*form.Strip);
    // Along the strip and back, 3 px a step (beyond the resting rectangle),
    // for three times the hover delay. A step that a busy machine held up
    // for half the delay or more comes close to a rest: such a run proves
    // nothing and is made again, from a fresh entry.
    int x = 4;
    int step = 3;
    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
        x11::movePointer(form.mapToGlobal(QPoint(500, 290)));
        ASSERT_TRUE(waitFor([&] { return !form.Strip->underMouse(); }));
        hovers.clear();
        judged = true;
        QElapsedTimer clock;
        QElapsedTimer sinceLastMove;
        clock.start();
        sinceLastMove.start();
        while (clock.elapsed() < 3 * hoverDelay()) {
            moveOver(*form.Strip, log, {x, 20});
            judged = judged && sinceLastMove.restart() < hoverDelay() / 2;
            if (x + step < 4 || x + step > form.Strip->width() - 4)
                step = -step;
            x += step;
        }
    }
    ASSERT_TRUE(judged) << "every run had a step held up for half the hover delay";
    EXPECT_EQ(hovers.count(), 0);

    // Trembling within the resting rectangle around the point where it
    // stopped is resting.
    // Trembling goes on for four times the delay: a layer that took it for
    // moving would raise the hover only a delay after that.
    QElapsedTimer rest;
    qint64 hoveredAfter = -1;
    QObject::connect(form.Strip, &Label::MouseHover, &form, [&] { hoveredAfter = rest.elapsed(); });
    rest.start();
    const QPoint stopped(x, 20);
    moveOver(*form.Strip, log, stopped);
    const QPoint trembling[] = {{1, 0}, {2, 1}, {0, 2}, {-2, 0}, {-1, -2}, {0, 0}};
    for (int i = 0; hovers.count() == 0 && rest.elapsed() < 4 * hoverDelay(); ++i)
        moveOver(*form.Strip, log, stopped + trembling[i % 6]);
    ASSERT_TRUE(hovers.count() == 1 || hovers.wait(3000));
    EXPECT_GE(hoveredAfter, hoverDelay());
    EXPECT_LT(hoveredAfter, 4 * hoverDelay()) << "the trembling pointer did not count as resting";

    // Once per entry, however long it rests.
    letPass(3 * hoverDelay());
    EXPECT_EQ(hovers.count(), 1);
}

TEST_F(HoverTest, AReportOpeningAndClosingElsewhereRaisesNeitherLeaveNorHover)
{
    restOn(*form.CornerButton, "hover CornerButton");
    whenReportShows([&](QMessageBox& box) {
        EXPECT_FALSE(x11::frameRect(box).contains(QCursor::pos())) << "the report opened under the pointer";
        letPass(3 * hoverDelay());
        EXPECT_EQ(form.StatusBar->text(), "CornerButton");
        x11::pressKeys({"Return"});
    });
    clickAndWaitForTheReportToClose();
    letPass(3 * hoverDelay());
    EXPECT_EQ(form.events, (QStringList{"hover CornerButton", "report", "report closed"}));
    EXPECT_EQ(form.statusTexts, QStringList{"CornerButton"});

    // Nothing is stuck: leaving clears the line.
    x11::movePointer(*form.Strip);
    ASSERT_TRUE(waitFor([&] { return form.events.endsWith("leave"); }));
    EXPECT_EQ(form.StatusBar->text(), "");
}

TEST_F(HoverTest, AReportOpeningUnderThePointerIsALeaveAndClosingItANewEntry)
{
    if (qEnvironmentVariable("KORDEX_WINDOW_MANAGER") == "i3")
        GTEST_SKIP() << "i3 tiles the form over the whole screen: the report opens in the screen's middle, away "
                        "from the form's middle button";
    restOn(*form.MiddleButton, "hover MiddleButton");
    whenReportShows([&](QMessageBox& box) {
        EXPECT_TRUE(x11::frameRect(box).contains(QCursor::pos())) << "the report did not open under the pointer";
        EXPECT_TRUE(waitFor([&] { return form.events.endsWith("leave"); }));
        EXPECT_EQ(form.StatusBar->text(), "");
        x11::pressKeys({"Return"});
    });
    clickAndWaitForTheReportToClose();
    ASSERT_TRUE(waitFor([&] { return form.events.endsWith("hover MiddleButton"); }));
    EXPECT_EQ(form.events,
              (QStringList{"hover MiddleButton", "report", "leave", "report closed", "hover MiddleButton"}));
}

TEST_F(HoverTest, LeavingWhileTheFormIsBlockedIsALeaveOnceItIsFree)
{
    restOn(*form.CornerButton, "hover CornerButton");
    whenReportShows([&](QMessageBox& box) {
        // The blocked form sees no pointer moves.
        x11::movePointer(*form.Strip);
        EXPECT_FALSE(x11::frameRect(box).contains(QCursor::pos()));
        x11::pressKeys({"Return"});
    });
    clickAndWaitForTheReportToClose();
    // Noticed while the box is up or once it has closed, but noticed.
    ASSERT_TRUE(waitFor([&] { return form.events.contains("leave"); }));
    EXPECT_EQ(form.events.count("leave"), 1);
    EXPECT_EQ(form.events.count("hover CornerButton"), 1);
    EXPECT_EQ(form.StatusBar->text(), "");
}

}  // namespace
}  // namespace Kordex
