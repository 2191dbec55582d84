#include "dialogs/GetUserForm.h"

#include "tests/dialogs/FormCheck.h"
#include "tests/support/Probe.h"
#include "ui/Button.h"
#include "ui/TextBox.h"

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using test::formcheck::Colours;
using test::formcheck::Kind;
using test::formcheck::Row;

const QString ReportHeader = "The following errors found in your input:\n\n";
const QString EmptyLine = "Card ID property is empty although it is obligatory.\n";
const QString NumberLine = "Card ID must be a legitimate number\n";
const Qt::Alignment MiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;

const std::vector<Row> GetUserFormRows = {
    {"CancelButton", Kind::Button, "Cancel", {232, 112, 90, 40}},
    {"ConfirmationButton", Kind::Button, "Fetch", {119, 112, 90, 40}},
    {"label1", Kind::Label, "Enter the ID of the User to Edit:", {24, 16, 400, 32}, ui::Anchor::Left,
     Colours::DarkLabel, {"Microsoft Sans Serif", 14.25}, MiddleLeft},
    {"CardIDBox", Kind::TextBox, "", {232, 64, 192, 31}, ui::Anchor::Left, Colours::Default,
     {"Microsoft Sans Serif", 15.75}},
    {"label4", Kind::Label, "CardID:", {24, 64, 184, 32}, ui::Anchor::Left, Colours::DarkLabel,
     {"Microsoft Sans Serif", 12, true}, MiddleLeft},
};

ui::TextBox& cardIDBox(QWidget& dialog)
{
    return *test::child<ui::TextBox>(dialog, "CardIDBox");
}

void clickButton(QWidget& dialog, const char* name)
{
    test::click(*test::child<ui::Button>(dialog, name));
}

TEST(GetUserFormTest, BuildsItsControlTable)
{
    GetUserForm dialog;
    test::onNextDialog<GetUserForm>([](GetUserForm& shown) {
        EXPECT_EQ(shown.windowTitle(), "Users - Fetch User ");
        EXPECT_EQ(shown.size(), QSize(456, 173));
        test::formcheck::expectRows(shown, GetUserFormRows);
        EXPECT_EQ(test::formcheck::focusCycle(shown),
                  QStringList({"CardIDBox", "ConfirmationButton", "CancelButton"}));
        clickButton(shown, "CancelButton");
    });
    dialog.ShowDialog();
}

TEST(GetUserFormTest, ResizingKeepsTheLeftAnchoredRowsCentredVertically)
{
    GetUserForm dialog;
    test::onNextDialog<GetUserForm>([](GetUserForm& shown) {
        const QSize growth(100, 60);
        shown.resize(shown.size() + growth);
        test::formcheck::expectAnchored(shown, GetUserFormRows, growth);
        clickButton(shown, "CancelButton");
    });
    dialog.ShowDialog();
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
                test::type(cardIDBox(shown), c.cardID);
            clickButton(shown, "ConfirmationButton");
            if (!valid) {
                EXPECT_TRUE(shown.isVisible());
                EXPECT_EQ(cardIDBox(shown).text(), c.cardID);
                clickButton(shown, "CancelButton");
            }
        });
        const ui::DialogResult result = dialog.ShowDialog();
        ASSERT_EQ(probe.count(), 1);
        const test::MessageBoxRecord& box = probe.only();
        if (valid) {
            EXPECT_EQ(result, ui::DialogResult::OK);
            EXPECT_EQ(box.text, "Are you sure that you want to perform this operation?");
            EXPECT_EQ(box.caption, "Fetch User");
            EXPECT_EQ(box.buttons, QStringList({"Yes", "No"}));
            EXPECT_EQ(box.icon, ui::MessageBoxIcon::Question);
            EXPECT_EQ(dialog.ConfirmedCardID(), c.cardID);
        } else {
            EXPECT_EQ(result, ui::DialogResult::Cancel);
            EXPECT_EQ(box.text, c.report);
            EXPECT_EQ(box.caption, "Errors Found in the Input");
            EXPECT_EQ(box.buttons, QStringList({"OK"}));
            EXPECT_EQ(box.icon, ui::MessageBoxIcon::Warning);
            EXPECT_EQ(dialog.ConfirmedCardID(), "");
        }
    }
}

TEST(GetUserFormTest, NoKeepsTheEntryAndOffersNoCardID)
{
    test::MessageBoxProbe probe({"No", "Yes"});
    GetUserForm dialog;
    test::onNextDialog<GetUserForm>([&](GetUserForm& shown) {
        test::type(cardIDBox(shown), "42");
        clickButton(shown, "ConfirmationButton");
        EXPECT_EQ(probe.count(), 1);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(cardIDBox(shown).text(), "42");
        EXPECT_EQ(shown.ConfirmedCardID(), "");
        clickButton(shown, "ConfirmationButton");
    });
    EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::OK);
    EXPECT_EQ(probe.count(), 2);
    EXPECT_EQ(dialog.ConfirmedCardID(), "42");
}

TEST(GetUserFormTest, CancelAndTheCloseBoxCloseWithCancelWithoutAnyCheck)
{
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Cancel");
        test::MessageBoxProbe probe(QStringList{});
        GetUserForm dialog;
        test::onNextDialog<GetUserForm>([&](GetUserForm& shown) {
            // A valid entry that is never confirmed is not offered on.
            test::type(cardIDBox(shown), "42");
            if (byCloseBox)
                test::closeBox(shown);
            else
                clickButton(shown, "CancelButton");
        });
        EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
        EXPECT_EQ(probe.count(), 0);
        EXPECT_EQ(dialog.ConfirmedCardID(), "");
    }
}

TEST(GetUserFormTest, EnterAndEscapeInTheBoxHaveNoFormWideMeaning)
{
    test::MessageBoxProbe probe(QStringList{});
    GetUserForm dialog;
    test::onNextDialog<GetUserForm>([&](GetUserForm& shown) {
        test::type(cardIDBox(shown), "42");
        test::key(Qt::Key_Return);
        test::key(Qt::Key_Escape);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(probe.count(), 0);
        clickButton(shown, "CancelButton");
    });
    EXPECT_EQ(dialog.ShowDialog(), ui::DialogResult::Cancel);
}

}  // namespace
}  // namespace Kordex
