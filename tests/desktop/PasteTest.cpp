#include "tests/support/Probe.h"
#include "tests/support/RealInput.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kordex {
namespace {

using test::waitFor;

// What another X client offers as the clipboard and the primary selection.
struct Offer {
    const char* name;
    const char* target;  // nullptr: no client owns the selections
    QByteArray data;
};

// Owns both selections through xclip for as long as it lives, as a program
// the user copied from would; when it goes, nobody owns them any more.
class SelectionOwner {
public:
    explicit SelectionOwner(const Offer& offer)
    {
        if (offer.target) {
            for (const char* selection : {"clipboard", "primary"}) {
                auto owner = std::make_unique<QProcess>();
                owner->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                       QString::fromLatin1(selection), QStringLiteral("-target"),
                                                       QString::fromLatin1(offer.target), QStringLiteral("-in")});
                owner->write(offer.data);
                owner->closeWriteChannel();
                owners_.push_back(std::move(owner));
            }
        }
        const QString target = offer.target ? QString::fromLatin1(offer.target) : QString();
        // The clipboard as Qt sees it from the X server: offered by xclip, or by nobody.
        EXPECT_TRUE(waitFor([&] {
            for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
                const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
                const QStringList formats = data ? data->formats() : QStringList();
                const bool offered = data && (formats.contains(target) || data->hasText());
                if (target.isEmpty() ? !formats.isEmpty() : !offered)
                    return false;
            }
            return true;
        })) << "the selections did not come to " << offer.name;
    }
    ~SelectionOwner()
    {
        for (auto& owner : owners_) {
            owner->kill();
            owner->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> owners_;
};

enum class Gesture { CtrlV, ShiftInsert, MiddleClick, MenuPaste };

const char* name(Gesture gesture)
{
    switch (gesture) {
    case Gesture::CtrlV: return "Ctrl+V";
    case Gesture::ShiftInsert: return "Shift+Insert";
    case Gesture::MiddleClick: return "middle click";
    case Gesture::MenuPaste: return "context menu Paste";
    }
    return "";
}

// Pastes into the field under the pointer with real X input. The context
// menu's Paste is chosen by its access key when it is offered. A field
// without a menu gets the right click alone: a menu that came all the same
// would take the Tab that follows.
void paste(Gesture gesture, bool hasMenu)
{
    switch (gesture) {
    case Gesture::CtrlV: test::x11::pressKeys({QStringLiteral("ctrl+v")}); break;
    case Gesture::ShiftInsert: test::x11::pressKeys({QStringLiteral("shift+Insert")}); break;
    case Gesture::MiddleClick: test::x11::clickButton(2); break;
    case Gesture::MenuPaste: {
        test::x11::clickButton(3);
        if (!hasMenu)
            break;
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget(); })) << "no context menu";
        QAction* pasteAction = nullptr;
        for (QAction* action : QApplication::activePopupWidget()->actions())
            if (action->text().startsWith(QLatin1String("&Paste")))
                pasteAction = action;
        ASSERT_TRUE(pasteAction) << "the context menu has no Paste";
        test::x11::pressKeys({pasteAction->isEnabled() ? QStringLiteral("p") : QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); }));
        break;
    }
    }
}

QByteArray largeText()
{
    QByteArray text;
    while (text.size() < 1024 * 1024)
        text += "kapı-açık-";
    return text;
}

// Every paste gesture into every kind of text field, with each kind of offer
// another program can make: the program survives, and a field takes the
// offered text only, up to a NUL (where a C string ends) and 32767
// characters, and a one-line field only its first line, as on the home
// platform, where a one-line box never holds a line break. A date picker takes no pasted text at all, and
// has no context menu.
TEST(PasteTest, EveryGestureIntoEveryFieldWithEveryOffer)
{
    QWidget window;
    window.resize(460, 200);
    auto* lines = new ui::TextBox(&window, {.name = "Lines", .location = {10, 10}, .size = {200, 80}, .multiline = true});
    auto* line = new ui::TextBox(&window, {.name = "Line", .location = {230, 10}, .size = {200, 20}});
    auto* combo = new ui::ComboBox(&window, {.name = "Combo", .location = {230, 50}, .size = {200, 21},
                                             .items = {QStringLiteral("Giriş"), QStringLiteral("Çıkış")}});
    auto* picker = new ui::DateTimePicker(&window, {.name = "Picker", .location = {230, 90}, .size = {200, 20}});
    // Where Tab takes the focus from the picker.
    new ui::TextBox(&window, {.name = "After", .location = {230, 130}, .size = {200, 20}});
    window.show();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));

    const QByteArray large = largeText();
    const std::vector<Offer> offers = {
        {"no owner", nullptr, {}},
        {"an image", "image/png", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                                                         "2mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")},
        {"a private type", "application/x-kordex-door", "door 7"},
        {"two lines", "UTF8_STRING", "İlk satır\nikinci"},
        {"a NUL", "UTF8_STRING", QByteArray("kapı\0sonra", sizeof "kapı\0sonra" - 1)},
        {"1 MiB of text", "UTF8_STRING", large},
    };
    // What a field takes of an offered text; a field that takes some has a
    // context menu.
    enum class Takes { AllLines, FirstLine, Nothing };
    struct Field {
        QWidget* control;
        Takes takes;
        std::function<QString()> text;
        std::function<void()> clear;
    };
    const auto pasted = [](Takes takes, const Offer& offer) {
        if (takes == Takes::Nothing || !offer.target || QByteArray(offer.target) != "UTF8_STRING")
            return QString();
        const QString upToNul = QString::fromUtf8(offer.data.split('\0').first());
        // Every box ends at the home platform's default length limit.
        return (takes == Takes::AllLines ? upToNul : upToNul.split(u'\n').first()).left(32767);
    };
    auto* pickerField = picker->findChild<QLineEdit*>();
    const std::vector<Field> fields = {
        {lines, Takes::AllLines, [&] { return lines->text(); }, [&] { lines->setText({}); }},
        {line, Takes::FirstLine, [&] { return line->text(); }, [&] { line->setText({}); }},
        {combo, Takes::FirstLine, [&] { return combo->text(); }, [&] { combo->setSelectedIndex(-1); }},
        {picker, Takes::Nothing, [&] { return pickerField->text(); },
         [&] { picker->setValue(QDateTime(QDate(2024, 5, 17), QTime(9, 30))); }},
    };

    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.name);
        SelectionOwner owner(offer);
        for (const Field& field : fields) {
            SCOPED_TRACE(field.control->objectName().toStdString());
            test::x11::movePointer(*field.control, {8, 8});
            for (const Gesture gesture : {Gesture::CtrlV, Gesture::ShiftInsert, Gesture::MiddleClick, Gesture::MenuPaste}) {
                SCOPED_TRACE(name(gesture));
                field.clear();
                const QString before = field.text();
                test::x11::clickButton(1);
                ASSERT_TRUE(waitFor([&] { return field.control->hasFocus(); }));
                paste(gesture, field.takes != Takes::Nothing);
                // Tab goes after the paste in the X server's queue: once the
                // focus has moved on, the paste has been handled.
                test::x11::pressKeys({QStringLiteral("Tab")});
                ASSERT_TRUE(waitFor([&] { return !field.control->hasFocus(); }));
                const QString expected = before + pasted(field.takes, offer);
                const QString got = field.text();
                EXPECT_EQ(got.size(), expected.size());
                if (got.size() < 200)
                    EXPECT_EQ(got, expected);
                else
                    EXPECT_TRUE(got == expected);
            }
        }
    }
}

// A paste fills a multi-line box up to the limit and no further: longer
// wrapped text is laid out again on every key, and the window stops answering.
TEST(PasteTest, MultiLineBoxFillsUpToItsLimit)
{
    QWidget window;
    window.resize(220, 100);
    ui::TextBox box(&window, {.name = "Lines", .location = {10, 10}, .size = {200, 80}, .multiline = true});
    window.show();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    const QString before(32760, QLatin1Char('a'));
    box.setText(before);
    SelectionOwner owner({"two lines", "UTF8_STRING", "İlk satır\nikinci"});
    test::x11::movePointer(box);
    test::x11::clickButton(1);
    test::x11::pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v"), QStringLiteral("ctrl+v")});
    // The key after both pastes, once handled, shows both handled.
    test::x11::pressKeys({QStringLiteral("BackSpace")});
    ASSERT_TRUE(waitFor([&] { return box.text().size() == 32766; }));
    EXPECT_EQ(box.text(), before + QStringLiteral("İlk sa"));
}

}  // namespace
}  // namespace Kordex
