#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "mainwindow/Main.h"
#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Kordex {
namespace {

namespace x11 = test::x11;
using test::waitFor;

QString rectText(const QRect& r)
{
    return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What the screen shows of a control of a scrolled window now, in screen
// coordinates: its part inside the scroll area's viewport.
QRect shownPart(const QWidget& control, const QScrollArea& scroll)
{
    const QRect viewport(scroll.viewport()->mapToGlobal(QPoint(0, 0)), scroll.viewport()->size());
    return QRect(control.mapToGlobal(QPoint(0, 0)), control.size()) & viewport;
}

QString nameOf(const QWidget* widget)
{
    return widget ? QString("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className())
                  : QStringLiteral("no window of this program");
}

// Scrolls by real wheel turns over the window until the control lies wholly
// in view; fails, saying what the wheel met, when it brings it no further.
// A turn the bar does not follow is turned once more: the manager may move or
// size the window between the pointer's move and the turn, and a user whose
// turn lands beside the bar turns again.
::testing::AssertionResult wheelIntoView(QWidget& control, QScrollArea& scroll)
{
    const auto whole = [&] { return QRect(control.mapToGlobal(QPoint(0, 0)), control.size()); };
    int unfollowed = 0;
    for (int turn = 0; turn < 100 && shownPart(control, scroll) != whole(); ++turn) {
        QScrollBar& bar = *scroll.verticalScrollBar();
        const int before = bar.value();
        const bool below = whole().top() > scroll.viewport()->mapToGlobal(QPoint(0, 0)).y();
        // On the bar: over a list, the wheel would scroll the list.
        x11::movePointer(bar);
        x11::clickButton(below ? 5 : 4);
        if (waitFor([&] { return bar.value() != before; }, 2000))
            continue;
        if (++unfollowed < 3)
            continue;
        return ::testing::AssertionFailure()
               << "a wheel turn over " << qPrintable(nameOf(QApplication::widgetAt(QCursor::pos()))) << " left the bar at "
               << bar.value() << " of " << bar.minimum() << ".." << bar.maximum() << " (bar "
               << qPrintable(rectText(QRect(bar.mapToGlobal(QPoint(0, 0)), bar.size()))) << "), the control "
               << qPrintable(rectText(whole())) << " shown " << qPrintable(rectText(shownPart(control, scroll)));
    }
    if (shownPart(control, scroll) != whole())
        return ::testing::AssertionFailure() << "a hundred wheel turns left the control shown "
                                             << qPrintable(rectText(shownPart(control, scroll)));
    return ::testing::AssertionSuccess();
}

// Whether the scroll area shows just the bars its ranges ask for: it shows
// and hides them a moment after a range changes.
bool barsSettled(const QScrollArea& scroll)
{
    const auto settled = [](const QScrollBar& bar) { return bar.isVisible() == (bar.maximum() > bar.minimum()); };
    return settled(*scroll.verticalScrollBar()) && settled(*scroll.horizontalScrollBar());
}

// The scroll bars the maximised main window shows on the screen sizes the
// desktop tier runs on, under openbox (a title bar of 21 px): its controls
// span 912 x 718 px.
struct ScreenCase {
    QSize screen;
    bool vertical;
    bool horizontal;
};
const ScreenCase ScreenCases[] = {
    {{1920, 1080}, false, false},
    {{1600, 1000}, false, false},
    {{1366, 768}, false, false},
    {{1280, 720}, true, false},
    {{1024, 768}, false, false},
    // A netbook: short, but wide enough that the vertical bar brings no
    // horizontal one.
    {{1024, 600}, true, false},
};

TEST(SmallScreen, MaximisedMainWindowShowsEveryControlAndScrollsOnlyWhatReachesPast)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const auto* known = std::find_if(std::begin(ScreenCases), std::end(ScreenCases),
                                     [&](const ScreenCase& c) { return c.screen == screen; });
    if (known == std::end(ScreenCases))
        GTEST_SKIP() << "no expectation for a screen of " << screen.width() << "x" << screen.height();
    Main main;
    main.Show();
    ASSERT_TRUE(waitFor([&] { return main.isMaximized() && main.isActiveWindow(); }));
    auto& scroll = *main.findChild<QScrollArea*>();
    auto& status = *test::child<ui::Label>(main, "StatusBar");
    const QRect client = x11::clientRect(main);
    ASSERT_TRUE(waitFor([&] { return x11::clientRect(main).size() == main.size() && scroll.size() == main.size(); }))
        << "client " << qPrintable(rectText(client));
    EXPECT_TRUE(waitFor([&] { return barsSettled(scroll); }));
    EXPECT_EQ(scroll.verticalScrollBar()->isVisible(), known->vertical);
    EXPECT_EQ(scroll.horizontalScrollBar()->isVisible(), known->horizontal);

    // Every control the window holds lies in view, or once scrolled to, and
    // none lies left of or above what the scroll bars reach.
    QWidget& arrangement = *scroll.widget();
    const QList<QWidget*> controls = arrangement.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GT(controls.size(), 5);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(control->x(), 0);
        EXPECT_GE(control->y(), 0);
        const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (!known->vertical && !known->horizontal) {
            EXPECT_EQ(shownPart(*control, scroll), whole) << qPrintable(rectText(whole));
        } else if (!known->horizontal) {
            EXPECT_TRUE(wheelIntoView(*control, scroll)) << qPrintable(rectText(whole));
        }
    }
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(client)) << qPrintable(rectText(client));
    // The status line, where hover help appears, is in sight and takes the pointer.
    ASSERT_TRUE(wheelIntoView(status, scroll));
    x11::movePointer(status);
    EXPECT_TRUE(waitFor([&] { return status.underMouse(); }));
}

// A dialog, opened as the main window opens it, and its confirm and cancel buttons.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<ui::FormBase>()> make;
    const char* confirm;
};

const DialogCase DialogCases[] = {
    {"login", [] { return std::make_unique<PasswordForm>(); }, "ConfirmationButton"},
    {"create group", [] { return std::make_unique<CreateGroup>(); }, "CreateButton"},
    {"create user", [] { return std::make_unique<UserForm>("Create User"); }, "ConfirmationButton"},
    {"fetch user", [] { return std::make_unique<GetUserForm>(); }, "ConfirmationButton"},
    {"delete users", [] { return std::make_unique<UserQueryForm>("Delete Users"); }, "ConfirmationButton"},
    {"activity query", [] { return std::make_unique<UserActivityQueryForm>("Query"); }, "ConfirmationButton"},
    {"change password", [] { return std::make_unique<ChangePasswordForm>(); }, "ConfirmationButton"},
};

// The pointer reaches each dialog's confirm and cancel buttons on the
// screen it opens on, by scrolling where the dialog does not fit.
TEST(SmallScreen, EveryDialogsConfirmAndCancelButtonsTakeThePointer)
{
    Main main;
    main.Show();
    ASSERT_TRUE(waitFor([&] { return main.isMaximized() && main.isActiveWindow(); }));
    const QRect screen = main.screen()->availableGeometry();
    for (const DialogCase& dialog : DialogCases) {
        SCOPED_TRACE(dialog.name);
        const std::unique_ptr<ui::FormBase> form = dialog.make();
        test::onNextModal([&](QWidget& shown) {
            ASSERT_TRUE(waitFor([&] { return shown.isActiveWindow(); }));
            // Where the manager places the window after it is mapped (fluxbox),
            // Qt learns the place a moment later: the pointer goes where Qt
            // says a button is.
            ASSERT_TRUE(waitFor([&] {
                return x11::clientRect(shown) == QRect(shown.mapToGlobal(QPoint(0, 0)), shown.size());
            }));
            // The client area, not the frame: mutter's frame reaches past the
            // screen by its invisible borders.
            const QRect client = x11::clientRect(shown);
            EXPECT_TRUE(screen.contains(client)) << qPrintable(rectText(client));
            auto* scroll = shown.findChild<QScrollArea*>();
            if (scroll) {
                EXPECT_TRUE(waitFor([&] { return barsSettled(*scroll); }));
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            }
            for (const char* name : {dialog.confirm, "CancelButton"}) {
                SCOPED_TRACE(name);
                auto& button = *test::child<ui::Button>(shown, name);
                if (scroll) {
                    ASSERT_TRUE(wheelIntoView(button, *scroll));
                }
                const QRect onScreen(button.mapToGlobal(QPoint(0, 0)), button.size());
                EXPECT_TRUE(x11::clientRect(shown).contains(onScreen)) << qPrintable(rectText(onScreen));
                x11::movePointer(button);
                EXPECT_TRUE(waitFor([&] { return button.underMouse(); }));
            }
            shown.close();
        });
        form->ShowDialog(&main);
    }
}

}  // namespace
}  // namespace Kordex
