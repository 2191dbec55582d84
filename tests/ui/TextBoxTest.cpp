#include "tests/support/Probe.h"
#include "ui/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Kordex {
namespace {

// An entry of a context menu as the user sees it: its text (empty for a
// separator) and whether it can be chosen.
QStringList entriesOf(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return entries;
}

// The layer builds the boxes' context menus itself, so that no menu waits
// for the clipboard: they offer what Qt's standard menus offer, in the same
// order, each entry enabled where Qt's is.
TEST(TextBoxTest, ContextMenusOfferWhatQtsOwnOffer)
{
    struct Case {
        const char* name;
        ui::Props props;
        bool select;
    };
    const std::vector<Case> cases = {
        {"empty one-line box", {.name = "Box"}, false},
        {"one-line box with a selection", {.name = "Box", .text = "Kapı 3"}, true},
        {"read-only one-line box", {.name = "Box", .text = "Kapı 3", .readOnly = true}, true},
        {"password box with a selection", {.name = "Box", .text = "gizli", .passwordChar = u'*'}, true},
        {"empty multi-line box", {.name = "Box", .multiline = true}, false},
        {"multi-line box with a selection", {.name = "Box", .text = "İlk\nikinci", .multiline = true}, true},
        {"read-only multi-line box", {.name = "Box", .text = "İlk", .multiline = true, .readOnly = true}, true},
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("kopya"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(240, 120);
        ui::Props props = c.props;
        props.location = {10, 10};
        props.size = {200, props.multiline ? 80 : 20};
        auto* box = new ui::TextBox(&window, props);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        test::click(*box);
        if (c.select)
            test::key(Qt::Key_A, Qt::ControlModifier);

        auto* line = qobject_cast<QLineEdit*>(box->editor());
        const std::unique_ptr<QMenu> qts(line ? line->createStandardContextMenu()
                                              : static_cast<QPlainTextEdit*>(box->editor())->createStandardContextMenu());
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, box->geometry().center());
        ASSERT_TRUE(test::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* ours = static_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(entriesOf(*ours), entriesOf(*qts));
        ours->close();
    }
}

}  // namespace
}  // namespace Kordex
