// The list of windows that the tests visiting every window iterate holds
// every form of the source tree, and the screenshots and the README show
// every window it holds.

#include "tests/support/TemporaryConfigHome.h"
#include "tests/support/Windows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace Kordex {
namespace {

using namespace test;

QString sourceText(const QString& path)
{
    QFile file(QStringLiteral(KORDEX_SOURCE_DIR "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> matches(const QString& text, const QRegularExpression& pattern, int group = 1)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.insert(match.captured(group));
    return found;
}

TEST(WindowList, HoldsEveryFormOfTheSourceTree)
{
    QSet<QString> declared;
    for (const char* folder : {"app", "mainwindow", "dialogs"}) {
        QDirIterator headers(QStringLiteral(KORDEX_SOURCE_DIR "/") + folder, {"*.h"}, QDir::Files);
        while (headers.hasNext())
            declared += matches(sourceText(QDir(KORDEX_SOURCE_DIR).relativeFilePath(headers.next())),
                                QRegularExpression(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+ui::Form<)"));
    }
    ASSERT_FALSE(declared.isEmpty());
    QSet<QString> listed;
    for (const Window& window : everyWindow())
        listed.insert(window.form);
    for (const QString& form : declared)
        EXPECT_TRUE(listed.contains(form)) << form.toStdString() << " is missing from tests/support/Windows.h";
    for (const QString& form : listed)
        EXPECT_TRUE(declared.contains(form)) << form.toStdString() << " is listed but declared nowhere";
}

// Each entry makes the form it names, with its caption; building it also
// resolves every caption its rows name, which stops the program on a
// caption that names no label.
TEST(WindowList, EveryEntryBuildsItsFormWithItsCaption)
{
    TemporaryConfigHome home;
    for (const Window& window : everyWindow()) {
        SCOPED_TRACE(window.picture);
        const std::unique_ptr<ui::FormBase> form = window.make();
        EXPECT_EQ(form->objectName(), window.form);
        EXPECT_EQ(form->windowTitle(), window.caption);
    }
}

TEST(WindowList, TheScreenshotsShowEveryWindowAndTheReadmeEveryScreenshot)
{
    QString script = sourceText("scripts/screenshots");
    // The captions the script keeps in variables, as the shell expands them.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re(^(\w+)="([^"$]*)"$)re", QRegularExpression::MultilineOption).globalMatch(script))
        script.replace(QStringLiteral("\"$%1\"").arg(match.captured(1)), u'"' + match.captured(2) + u'"');
    // shoot "caption" picture, and dialog x y "caption" picture cancel-x cancel-y
    std::map<QString, QString> captionOf;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(R"re(^\s*(?:shoot|dialog \d+ \d+) "([^"]*)" ([\w-]+))re", QRegularExpression::MultilineOption)
             .globalMatch(script))
        captionOf[match.captured(2)] = match.captured(1);
    QSet<QString> pictures =
        matches(script, QRegularExpression(R"(^\s*shoot_box ([\w-]+))", QRegularExpression::MultilineOption));
    for (const auto& [picture, caption] : captionOf)
        pictures.insert(picture);

    for (const Window& window : everyWindow()) {
        SCOPED_TRACE(window.picture);
        EXPECT_TRUE(pictures.contains(window.picture)) << "scripts/screenshots takes no picture of it";
        if (captionOf.count(window.picture)) {
            EXPECT_EQ(captionOf.at(window.picture), window.caption);
        }
    }
    const QSet<QString> shown =
        matches(sourceText("README.md"), QRegularExpression(R"(\]\(docs/screenshots/([\w-]+)\.png\))"));
    for (const QString& picture : pictures)
        EXPECT_TRUE(shown.contains(picture)) << picture.toStdString() << " is missing from the README";
    for (const QString& picture : shown)
        EXPECT_TRUE(pictures.contains(picture)) << picture.toStdString() << " is taken by no scripts/screenshots step";
}

}  // namespace
}  // namespace Kordex
