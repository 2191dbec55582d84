#include "dialogs/UpdateScreen.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/ProgressBar.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Kordex {
namespace {

using namespace test::formcheck;

// The update routine as it ends when the doors cannot be reached.
class FailingUpdateScreen : public UpdateScreen {
    bool UpdateArchives() override { return false; }
};

bool anyUpdateScreenLeft()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<UpdateScreen*>(window))
            return true;
    return false;
}

TEST(UpdateScreenTest, BuildsItsControlTable)
{
    UpdateScreen screen;
    EXPECT_EQ(screen.windowTitle(), "Kordex - Archive Update");
    EXPECT_EQ(screen.size(), QSize(362, 111));
    EXPECT_EQ(screen.minimumSize(), screen.maximumSize());
    EXPECT_FALSE(screen.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(screen.windowFlags() & Qt::WindowMinimizeButtonHint);
    expectRows(
        screen, {{"label1", Kind::Label, "Updating Project Archives", {16, 8, 328, 32}, ui::Anchor::TopLeft,
                  Colours::DarkLabel, HeadingFont, MiddleLeft},
                 {"UpdateProgress", Kind::ProgressBar, "", {16, 56, 328, 23}}});
    auto& progress = *test::child<ui::ProgressBar>(screen, "UpdateProgress");
    EXPECT_EQ(progress.value(), 40);
    EXPECT_EQ(progress.minimum(), 0);
    EXPECT_EQ(progress.maximum(), 100);
}

struct UpdateCase {
    const char* what;
    std::function<std::unique_ptr<UpdateScreen>()> make;
    bool showOwnInstance;  // Show() on the instance instead of handing it over
    QString text;
    ui::MessageBoxIcon icon;
};

TEST(UpdateScreenTest, ReportsHowTheUpdateEndedAndLeavesNoScreenOpen)
{
    const QString success = "Project Archives updated successfully";
    const QString failure =
        "There was an error occured during the update of project archives.Try again later.";
    const std::vector<UpdateCase> cases = {
        {"success, handed over", [] { return std::make_unique<UpdateScreen>(); }, false, success,
         ui::MessageBoxIcon::Information},
        {"failure, handed over", [] { return std::make_unique<FailingUpdateScreen>(); }, false, failure,
         ui::MessageBoxIcon::Error},
        {"success, shown itself", [] { return std::make_unique<UpdateScreen>(); }, true, success,
         ui::MessageBoxIcon::Information},
        {"failure, shown itself", [] { return std::make_unique<FailingUpdateScreen>(); }, true, failure,
         ui::MessageBoxIcon::Error},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::MessageBoxProbe probe({"OK"});
        if (c.showOwnInstance) {
            std::unique_ptr<UpdateScreen> screen = c.make();
            screen->Show();
            EXPECT_FALSE(screen->isVisible());
        } else {
            ui::showModeless(c.make());
        }
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& box = probe.only();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Update Archives");
        EXPECT_EQ(box.buttons, QStringList({"OK"}));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_TRUE(test::waitFor([] { return !anyUpdateScreenLeft(); }));
    }
}

}  // namespace
}  // namespace Kordex
