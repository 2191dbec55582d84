// A larger desktop font reaches no control of a form: every control keeps its
// table's font or its form's, and its text stays whole. Desktops set fonts in
// two ways, and both are tried: for every program (the general font) and for
// kinds of control (QApplication::setFont(font, className), as a platform
// theme does for buttons, combo boxes, labels, ...). Message boxes are no
// form's: they may follow the desktop, as a plain Qt message box does.

#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "mainwindow/Main.h"
#include "tests/support/PasswordBoxes.h"
#include "tests/support/Probe.h"
#include "tests/support/TemporaryConfigHome.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Control.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace Kordex {
namespace {

using namespace test;

struct FormCase {
    const char* title;
    std::function<std::unique_ptr<ui::FormBase>()> open;
};

// Every form that stays on screen (the update screen closes in its load).
const std::vector<FormCase> Forms = {
    {"login", opener<PasswordForm>()},
    {"main window", opener<Main>()},
    {"create group", opener<CreateGroup>()},
    {"add users", opener<UserQueryForm>("Add")},
    {"remove users", opener<UserQueryForm>("Remove")},
    {"delete users", opener<UserQueryForm>("Delete")},
    {"create user", opener<UserForm>("Create")},
    {"edit user", opener<UserForm>("Edit")},
    {"fetch user", opener<GetUserForm>()},
    {"query archives", opener<UserActivityQueryForm>("Query")},
    {"clear archives", opener<UserActivityQueryForm>("Clear")},
    {"change password", opener<ChangePasswordForm>()},
};

// The desktop's larger font; no table names this size.
const QString DesktopFamily = QStringLiteral("DejaVu Sans");
constexpr int DesktopPoints = 15;

std::unique_ptr<ui::FormBase> shown(const FormCase& formCase)
{
    std::unique_ptr<ui::FormBase> form = formCase.open();
    form->Show();
    EXPECT_TRUE(waitFor([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
    return form;
}

// Where a widget lies in its form, the same in every copy of the form: the
// names (or kinds) and places among their siblings from the form down.
QString placeOf(const QWidget& form, const QWidget& widget)
{
    QString place;
    for (const QWidget* w = &widget; w != &form; w = w->parentWidget()) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        place.prepend(QStringLiteral("/%1#%2").arg(name).arg(w->parent()->children().indexOf(w)));
    }
    return place;
}

// A font's every property, with the OpenType features and variable axes that
// Qt 6.7 and later add and QFont::toString leaves out.
QString described(const QFont& font)
{
    QString description = font.toString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    for (const QFont::Tag tag : font.featureTags())
        description += QStringLiteral(" feature %1=%2").arg(QString::fromLatin1(tag.toString())).arg(font.featureValue(tag));
    for (const QFont::Tag tag : font.variableAxisTags())
        description += QStringLiteral(" axis %1=%2").arg(QString::fromLatin1(tag.toString())).arg(font.variableAxisValue(tag));
#endif
    return description;
}

// Every widget of a form, its parts and the windows it opens included, by its
// place, with its font.
std::map<QString, QString> fontsOf(const QWidget& form)
{
    std::map<QString, QString> fonts{{QStringLiteral("form"), described(form.font())}};
    for (const QWidget* widget : form.findChildren<QWidget*>())
        fonts[placeOf(form, *widget)] = described(widget->font());
    return fonts;
}

// One failure per form, naming every widget whose font is not the designed one.
void expectFonts(const std::map<QString, QString>& seen, const std::map<QString, QString>& designed)
{
    ASSERT_EQ(seen.size(), designed.size());
    QStringList changed;
    for (const auto& [place, font] : designed)
        if (seen.at(place) != font)
            changed << QStringLiteral("%1: %2 instead of %3").arg(place, seen.at(place), font);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();
}

// The buttons' labels fit their faces, words wrapped, and each combo box's
// field shows its whole text.
void expectTextWhole(const QWidget& form)
{
    for (const ui::Button* button : form.findChildren<ui::Button*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect needed = button->fontMetrics().boundingRect(contents, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        EXPECT_TRUE(contents.contains(needed)) << button->text().toStdString() << " needs " << needed.width() << "x"
                                               << needed.height() << ", has " << contents.width() << "x"
                                               << contents.height();
    }
    for (const ui::ComboBox* combo : form.findChildren<ui::ComboBox*>()) {
        SCOPED_TRACE(combo->objectName().toStdString());
        const QLineEdit* field = combo->lineEdit();
        // QLineEdit keeps two pixels free on either side of its text.
        const int room = field->contentsRect().width() - 4;
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room) << field->text().toStdString();
    }
}

// Sets the desktop's font for every program and for the kinds of control a
// platform theme names, until it goes; then the program's own default again.
// From Qt 6.7 on a font also sets OpenType features and variable axes, which
// the desktop's font does too here (small capitals, a bold weight).
class DesktopFonts {
public:
    DesktopFonts()
    {
        QFont font(DesktopFamily, DesktopPoints);
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
        font.setFeature(QFont::Tag("smcp"), 1);
        font.setVariableAxis(QFont::Tag("wght"), 700);
#endif
        QApplication::setFont(font);
        for (const char* kind : {"QAbstractButton", "QPushButton", "QCheckBox", "QComboBox", "QComboMenuItem", "QLabel",
                                 "QLineEdit", "QTextEdit", "QPlainTextEdit", "QAbstractItemView", "QListView",
                                 "QAbstractSpinBox", "QDateTimeEdit", "QCalendarWidget", "QProgressBar", "QHeaderView",
                                 "QAbstractScrollArea", "QMessageBox", "QTipLabel", "QMenu"})
            QApplication::setFont(font, kind);
    }
    ~DesktopFonts() { QApplication::setFont(ui::tableFont(ui::DefaultFont)); }
    DesktopFonts(const DesktopFonts&) = delete;
    DesktopFonts& operator=(const DesktopFonts&) = delete;
};

TEST(DesktopFont, NeitherTheGeneralNorAKindsFontReachesAControlOfAForm)
{
    TemporaryConfigHome home;
    for (const FormCase& formCase : Forms) {
        SCOPED_TRACE(formCase.title);
        std::map<QString, QString> designed;
        {
            const auto form = shown(formCase);
            designed = fontsOf(*form);
        }
        const auto openBefore = shown(formCase);
        const DesktopFonts desktop;
        {
            SCOPED_TRACE("open when the desktop's fonts change");
            expectFonts(fontsOf(*openBefore), designed);
        }
        const auto openedAfter = shown(formCase);
        SCOPED_TRACE("opened after");
        expectFonts(fontsOf(*openedAfter), designed);
        expectTextWhole(*openedAfter);
    }
}

// Run by the test below in a process of its own, under qt6ct with a 15 pt
// font. qt6ct gives it as the platform theme's fonts, and qt6ct 0.7 (Debian
// 12) also as the application's font, from a call it queues as it starts.
TEST(Qt6ctDesktop, TheDesktopFontReachesNoControlOfAForm)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") != "qt6ct")
        GTEST_SKIP() << "runs only inside the qt6ct test";
    ASSERT_EQ(QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSize(), DesktopPoints)
        << "qt6ct gave no 15 pt font";
    QCoreApplication::processEvents();
    TemporaryConfigHome home;
    for (const FormCase& formCase : Forms) {
        SCOPED_TRACE(formCase.title);
        const auto form = shown(formCase);
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        widgets << form.get();
        QStringList reached;
        for (const QWidget* widget : widgets)
            if (widget->font().pointSize() == DesktopPoints || QFontInfo(widget->font()).family() == DesktopFamily)
                reached << QStringLiteral("%1: %2").arg(placeOf(*form, *widget), widget->font().toString());
        EXPECT_TRUE(reached.isEmpty()) << reached.join(u'\n').toStdString();
        expectTextWhole(*form);
    }
}

TEST(DesktopFont, Qt6ctsFifteenPointFontReachesNoControlOfAForm)
{
    QTemporaryDir configDirs;
    ASSERT_TRUE(QDir(configDirs.path()).mkpath(QStringLiteral("qt6ct")));
    QFile config(configDirs.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[Fonts]\ngeneral=\"%1,%2,-1,5,50,0,0,0,0,0\"\nfixed=\"DejaVu Sans Mono,%2,-1,5,50,0,0,0,0,0\"\n")
                     .arg(DesktopFamily)
                     .arg(DesktopPoints)
                     .toUtf8());
    config.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORMTHEME", "qt6ct");
    // The test program gives itself a configuration home of its own, into
    // which it takes these settings.
    environment.insert("KORDEX_DESKTOP_CONFIG", configDirs.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Qt6ctDesktop.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace Kordex
