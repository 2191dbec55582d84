#include "dialogs/CreateGroup.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <QTest>

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test::formcheck;


const std::vector<Row> CreateGroupRows = {
    {"CancelButton", Kind::Button, "Cancel", {160, 264, 104, 32}},
    {"CreateButton", Kind::Button, "Create", {32, 264, 104, 32}},
    {"label1", Kind::Label, "New Group Information:", {32, 16, 232, 32}, ui::Anchor::None, Colours::DarkLabel,
     {"Trebuchet MS", 14.25}, MiddleLeft},
    {"GroupInfoBox", Kind::MultilineTextBox, "", {32, 152, 232, 88}, ui::Anchor::None},
    {"label12", Kind::Label, "Group Information:", {32, 104, 232, 32}, ui::Anchor::None, Colours::DarkLabel,
     {"Trebuchet MS", 12, true}, MiddleLeft},
    {"label11", Kind::Label, "Name:", {32, 56, 80, 32}, ui::Anchor::None, Colours::DarkLabel,
     {"Trebuchet MS", 12, true}, MiddleLeft},
    {"GroupNameBox", Kind::TextBox, "", {128, 56, 136, 32}, ui::Anchor::None},
};

TEST(CreateGroupTest, BuildsItsControlTable)
{
    CreateGroup dialog;
    runDialog(dialog, [](QWidget& shown) {
        expectTable(shown, "Permission Groups - Create Group", {288, 341}, CreateGroupRows,
                    {"GroupNameBox", "GroupInfoBox", "CreateButton", "CancelButton"});
    });
}

TEST(CreateGroupTest, EnlargingMovesLabelsAndBoxesByHalfWhileButtonsStay)
{
    CreateGroup dialog;
    runDialog(dialog, [](QWidget& shown) { expectAnchoredAfterGrowing(shown, CreateGroupRows, {120, 80}); });
}

struct ConfirmCase {
    const char* what;
    QString name;
    QStringList infoLines;
    QString report;  // empty: no errors, the confirmation follows
};

TEST(CreateGroupTest, ValidatesTheNameThenAsksForConfirmation)
{
    const std::vector<ConfirmCase> cases = {
        {"empty name, empty information", "", {}, ReportHeader + "Name property is empty.\n"},
        {"empty name, filled information", "", {"Night shift"}, ReportHeader + "Name property is empty.\n"},
        {"name of blanks", "   ", {}, ""},
        {"name, empty information", "Guards", {}, ""},
        {"name, information of several lines", "Guards", {"Main gate", "Back door"}, ""},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool valid = c.report.isEmpty();
        test::MessageBoxProbe probe({valid ? "Yes" : "OK"});
        CreateGroup dialog;
        test::onNextDialog<CreateGroup>([&](CreateGroup& shown) {
            if (!c.name.isEmpty())
                test::type(textBox(shown, "GroupNameBox"), c.name);
            for (int line = 0; line < c.infoLines.size(); ++line) {
                if (line == 0)
                    test::type(textBox(shown, "GroupInfoBox"), c.infoLines[line]);
                else {
                    test::key(Qt::Key_Return);
                    QTest::keyClicks(QApplication::focusWidget(), c.infoLines[line]);
                }
            }
            clickButton(shown, "CreateButton");
            if (!valid) {
                EXPECT_TRUE(shown.isVisible());
                EXPECT_EQ(textBox(shown, "GroupNameBox").text(), c.name);
                EXPECT_EQ(textBox(shown, "GroupInfoBox").text(), c.infoLines.join('\n'));
                clickButton(shown, "CancelButton");
            }
        });
        const ui::DialogResult result = dialog.ShowDialog();
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& box = probe.only();
        if (valid) {
            EXPECT_EQ(result, ui::DialogResult::OK);
            expectQuestion(box, "Confirmation", "Are you sure that you want to create this permission group?");
        } else {
            EXPECT_EQ(result, ui::DialogResult::Cancel);
            expectReport(box, c.report);
        }
    }
}

TEST(CreateGroupTest, NoKeepsTheDialogOpenWithItsInputAndAFreshClickAsksAgain)
{
    test::MessageBoxProbe probe({"No", "Yes"});
    CreateGroup dialog;
    test::onNextDialog<CreateGroup>([&](CreateGroup& shown) {
        test::type(textBox(shown, "GroupNameBox"), "Guards");
        test::type(textBox(shown, "GroupInfoBox"), "Main gate");
        clickButton(shown, "CreateButton");
        EXPECT_EQ(probe.count(), 1);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(textBox(shown, "GroupNameBox").text(), "Guards");
        EXPECT_EQ(textBox(shown, "GroupInfoBox").text(), "Main gate");
        clickButton(shown, "CreateButton");
    });
    EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::OK);
    EXPECT_EQ(probe.count(), 2);
}

TEST(CreateGroupTest, OnlyCancelAndTheCloseBoxEndItAndNeitherChecksAnything)
{
    expectOnlyCancelEndsIt<CreateGroup>("GroupNameBox", "Guards");
}

}  // namespace
}  // namespace Kordex
