#include "dialogs/GetUserForm.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace test::formcheck;

const QString EmptyLine = "Card ID property is empty although it is obligatory.\n";
const QString NumberLine = "Card ID must be a legitimate number\n";

const std::vector<Row> GetUserFormRows = {
    {"CancelButton", Kind::Button, "Cancel", {232, 112, 90, 40}},
    {"ConfirmationButton", Kind::Button, "Fetch", {119, 112, 90, 40}},
    {"label1", Kind::Label, "Enter the ID of the User to Edit:", {24, 16, 400, 32}, ui::Anchor::Left,
     Colours::DarkLabel, HeadingFont, MiddleLeft},
    {"CardIDBox", Kind::TextBox, "", {232, 64, 192, 31}, ui::Anchor::Left, Colours::Default, EntryFont},
    {"label4", Kind::Label, "CardID:", {24, 64, 184, 32}, ui::Anchor::Left, Colours::DarkLabel,
     CaptionFont, MiddleLeft},
};

TEST(GetUserFormTest, BuildsItsControlTable)
{
    GetUserForm dialog;
    runDialog(dialog, [](QWidget& shown) {
        expectTable(shown, "Users - Fetch User ", {456, 173}, GetUserFormRows,
                    {"CardIDBox", "ConfirmationButton", "CancelButton"});
    });
}

TEST(GetUserFormTest, ResizingKeepsTheLeftAnchoredRowsCentredVertically)
{
    GetUserForm dialog;
    runDialog(dialog, [](QWidget& shown) { expectAnchoredAfterGrowing(shown, GetUserFormRows, {100, 60}); });
}

struct FetchCase {
    QString cardID;
    QString report;  // empty: no errors, the confirmation follows
};

TEST(GetUserFormTest, ValidatesTheCardIDThenAsksForConfirmation)
{
    const std::vector<FetchCase> cases = {
        {"", ReportHeader + EmptyLine + NumberLine},
        {"   ", ReportHeader + NumberLine},
        {"2147483648", ReportHeader + NumberLine},
        {"12a", ReportHeader + NumberLine},
        {"42", ""},
        {"-17", ""},
        {" 007 ", ""},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.cardID.toStdString());
        const bool valid = c.report.isEmpty();
        test::MessageBoxProbe probe({valid ? "Yes" : "OK"});
        GetUserForm dialog;
        test::onNextDialog<GetUserForm>([&](GetUserForm& shown) {
            if (!c.cardID.isEmpty())
                test::type(textBox(shown, "CardIDBox"), c.cardID);
            clickButton(shown, "ConfirmationButton");
            if (!valid) {
                EXPECT_TRUE(shown.isVisible());
                EXPECT_EQ(textBox(shown, "CardIDBox").text(), c.cardID);
                clickButton(shown, "CancelButton");
            }
        });
        const ui::DialogResult result = dialog.ShowDialog();
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& box = probe.only();
        if (valid) {
            EXPECT_EQ(result, ui::DialogResult::OK);
            expectQuestion(box, "Fetch User");
            EXPECT_EQ(dialog.ConfirmedCardID(), c.cardID);
        } else {
            EXPECT_EQ(result, ui::DialogResult::Cancel);
            expectReport(box, c.report);
            EXPECT_EQ(dialog.ConfirmedCardID(), "");
        }
    }
}

TEST(GetUserFormTest, NoKeepsTheEntryAndOffersNoCardID)
{
    test::MessageBoxProbe probe({"No", "Yes"});
    GetUserForm dialog;
    test::onNextDialog<GetUserForm>([&](GetUserForm& shown) {
        test::type(textBox(shown, "CardIDBox"), "42");
        clickButton(shown, "ConfirmationButton");
        EXPECT_EQ(probe.count(), 1);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(textBox(shown, "CardIDBox").text(), "42");
        EXPECT_EQ(shown.ConfirmedCardID(), "");
        clickButton(shown, "ConfirmationButton");
    });
    EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::OK);
    EXPECT_EQ(probe.count(), 2);
    EXPECT_EQ(dialog.ConfirmedCardID(), "42");
}

TEST(GetUserFormTest, OnlyCancelAndTheCloseBoxEndItAndNeitherChecksAnything)
{
    // A valid entry that is never confirmed is not offered on.
    expectOnlyCancelEndsIt<GetUserForm>("CardIDBox", "42",
                                        [](const GetUserForm& dialog) { EXPECT_EQ(dialog.ConfirmedCardID(), ""); });
}

}  // namespace
}  // namespace Kordex
