#include "tests/support/Probe.h"
#include "ui/MessageBox.h"
#include "ui/Validation.h"

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using ui::DialogResult;
using ui::MessageBoxButtons;
using ui::MessageBoxIcon;

TEST(NumberTest, AcceptsExactlyTheSignedThirtyTwoBitIntegers)
{
    struct Case {
        const char16_t* text;
        std::optional<qint32> value;
    };
    const std::vector<Case> cases = {
        {u"0", 0},
        {u"-0", 0},
        {u"+17", 17},
        {u"007", 7},
        {u" 42 ", 42},
        {u"\t\n\v\f\r42\r\n", 42},
        {u"-2147483648", std::numeric_limits<qint32>::min()},
        {u"2147483647", std::numeric_limits<qint32>::max()},
        {u"0000000000002147483647", std::numeric_limits<qint32>::max()},
        {u"2147483648", std::nullopt},
        {u"-2147483649", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"1,000", std::nullopt},
        {u"1.0", std::nullopt},
        {u"1e3", std::nullopt},
        {u"12a", std::nullopt},
        {u"1 000", std::nullopt},
        {u"- 5", std::nullopt},
        {u"+", std::nullopt},
        {u"+-5", std::nullopt},
        {u"", std::nullopt},
        {u" ", std::nullopt},
        {u"(5)", std::nullopt},
        {u"$5", std::nullopt},
        {u"0x1F", std::nullopt},
        {u"1*", std::nullopt},
        {u"\u00a05", std::nullopt},  // no-break space is not white space here
        {u"\u0665", std::nullopt},   // nor is an Arabic-Indic digit a digit
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ui::parseInt32(text), c.value);
        EXPECT_EQ(ui::isLegitimateNumber(text), c.value.has_value());
    }
    EXPECT_FALSE(ui::isLegitimateNumber(QStringLiteral("5") + QChar(0)));  // a trailing NUL is not white space
}

TEST(ValidationReport, HeaderThenOneLinePerFailureAndChainsStopAtTheirFirst)
{
    ui::ValidationReport report;
    EXPECT_FALSE(report.hasErrors());
    report.check(false, "passed\n");
    report.check(true, "first\n");
    report.chain().check(false, "chain passed\n").check(true, "chain failed\n").check(true, "chain skipped\n");
    report.check(true, "after the chain\n");
    EXPECT_TRUE(report.hasErrors());
    EXPECT_EQ(report.text(),
              "The following errors found in your input:\n\nfirst\nchain failed\nafter the chain\n");
}

TEST(ValidationReport, ShownOnlyWhenARuleFailed)
{
    {
        test::MessageBoxProbe probe;
        ui::ValidationReport clean;
        EXPECT_FALSE(clean.Show());
        EXPECT_EQ(probe.count(), 0);
    }
    test::MessageBoxProbe probe;
    ui::ValidationReport report;
    report.check(true, "Name property is empty.\n");
    EXPECT_TRUE(report.Show());
    const test::MessageBoxRecord& box = probe.only();
    EXPECT_EQ(box.text, "The following errors found in your input:\n\nName property is empty.\n");
    EXPECT_EQ(box.caption, "Errors Found in the Input");
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
}

TEST(Confirmation, AsksYesNoWithYesFirstAndPreselected)
{
    test::MessageBoxProbe probe({"Yes", "No"});
    EXPECT_TRUE(ui::confirmed("Are you sure?", "Confirmation"));
    EXPECT_FALSE(ui::confirmed("Are you sure?", "Confirmation"));
    ASSERT_EQ(probe.count(), 2);
    EXPECT_EQ(probe.seen()[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(probe.seen()[0].defaultButton, "Yes");
    EXPECT_EQ(probe.seen()[0].icon, MessageBoxIcon::Question);
    EXPECT_EQ(probe.seen()[0].caption, "Confirmation");
}

// Runs steps against the message box once it is on screen.
DialogResult showWhile(MessageBoxButtons buttons, const std::function<void(QMessageBox&)>& steps)
{
    QTimer::singleShot(0, [steps] {
        QMessageBox* box = nullptr;
        test::waitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        });
        steps(*box);
    });
    return ui::MessageBox::Show("text\nsecond line", "caption", buttons, MessageBoxIcon::Information);
}

TEST(MessageBox, YesNoCannotBeDismissedByEscapeOrTheCloseBox)
{
    const DialogResult answer = showWhile(MessageBoxButtons::YesNo, [](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        test::closeBox(box);
        QTest::qWait(20);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.text(), "text\nsecond line");
        QTest::keyClick(&box, Qt::Key_Return);  // the preselected Yes
    });
    EXPECT_EQ(answer, DialogResult::Yes);
}

TEST(MessageBox, OkBoxIsAnsweredOkByEveryWayOut)
{
    const std::vector<std::function<void(QMessageBox&)>> ways = {
        [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
        [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](QMessageBox& box) { test::closeBox(box); },
        [](QMessageBox& box) { QTest::mouseClick(box.buttons().first(), Qt::LeftButton); },
    };
    for (const auto& way : ways)
        EXPECT_EQ(showWhile(MessageBoxButtons::OK, way), DialogResult::OK);
}

TEST(MessageBox, TextIsShownAsPlainText)
{
    // A name typed by the user ends up in questions; it must never be taken for markup.
    showWhile(MessageBoxButtons::OK, [](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        QTest::keyClick(&box, Qt::Key_Return);
    });
}

}  // namespace
}  // namespace Kordex
