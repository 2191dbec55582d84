#include "desktop/Platform.h"
#include "tests/support/Probe.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTimePicker.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace Kordex {
namespace {

using namespace ui;

const Look DarkBand = {.back = SystemColor::ControlDarkDark, .fore = SystemColor::ControlLightLight};

// A small form with one control of each kind that has behaviour of its own,
// laid out as the dialogs lay out theirs.
class SampleForm : public Form<SampleForm> {
public:
    explicit SampleForm(FormBorderStyle border = FormBorderStyle::Sizable) { InitializeComponent(border); }

    int loads = 0;
    int clicks = 0;
    QStringList events;

    CheckBox* EnableCheck;
    Label* CaptionLabel;
    TextBox* FirstBox;
    Button* OkButton;
    Button* DisabledButton;
    Panel* InnerPanel;
    TextBox* PanelBox;
    Button* PanelButton;
    ComboBox* DoorsBox;
    CheckedListBox* GroupsBox;
    CheckedListBox* ActionsBox;
    Label* StatusBar;
    TextBox* CentredBox;
    TextBox* LeftBox;

private:
    void InitializeComponent(FormBorderStyle border)
    {
        EnableCheck = add<CheckBox>({.name = "EnableCheck", .location = {176, 16}, .size = {24, 16}, .tab = 9, .look = DarkBand},
                                    {.CheckedChanged = &SampleForm::EnableCheck_CheckedChanged, .MouseHover = &SampleForm::Hover, .MouseLeave = &SampleForm::MouseLeave});
        CaptionLabel = add<Label>({.name = "CaptionLabel", .text = "Caption:", .location = {16, 8}, .size = {192, 32}, .tab = 0, .look = DarkBand});
        FirstBox = add<TextBox>({.name = "FirstBox", .location = {16, 48}, .size = {120, 24}, .tab = 2},
                                {.Leave = &SampleForm::FirstBox_Leave, .MouseHover = &SampleForm::Hover, .MouseLeave = &SampleForm::MouseLeave});
        OkButton = add<Button>({.name = "OkButton", .text = "Remove Users From Group", .location = {16, 200}, .size = {90, 40}, .tab = 5},
                               {.Click = &SampleForm::OkButton_Click, .MouseHover = &SampleForm::Hover, .MouseLeave = &SampleForm::MouseLeave});
        DisabledButton = add<Button>({.name = "DisabledButton", .text = "Off", .location = {120, 200}, .size = {90, 40}, .tab = 1},
                                     {.Click = &SampleForm::OkButton_Click, .MouseHover = &SampleForm::Hover, .MouseLeave = &SampleForm::MouseLeave});
        InnerPanel = add<Panel>({.name = "InnerPanel", .location = {220, 40}, .size = {150, 100}, .tab = 3});
        PanelBox = add<TextBox>({.name = "PanelBox", .parent = InnerPanel, .location = {8, 8}, .size = {100, 24}, .tab = 7});
        PanelButton = add<Button>({.name = "PanelButton", .parent = InnerPanel, .text = "In", .location = {8, 48}, .size = {60, 30}, .tab = 1});
        DoorsBox = add<ComboBox>({.name = "DoorsBox", .text = "Doors Available in The System", .location = {16, 80}, .size = {190, 21}, .tab = 4,
                                  .items = {"İnek-1", "Varsel Abi", "Multimedia", "İnek-2"}, .sorted = true},
                                 {.SelectedIndexChanged = &SampleForm::DoorsBox_SelectedIndexChanged});
        GroupsBox = add<CheckedListBox>({.name = "GroupsBox", .location = {16, 110}, .size = {120, 79}, .tab = 6, .items = {"Group1", "Group2", "Group3"}});
        ActionsBox = add<CheckedListBox>({.name = "ActionsBox", .location = {150, 150}, .size = {60, 45}, .tab = 8, .items = {"Pass", "Fail"},
                                          .checkOnClick = true, .threeDCheckBoxes = true});
        StatusBar = add<Label>({.name = "StatusBar", .location = {16, 250}, .size = {350, 30}, .tab = 10, .look = DarkBand});
        CentredBox = add<TextBox>({.name = "CentredBox", .location = {250, 160}, .size = {100, 24}, .tab = 11, .anchor = Anchor::None});
        LeftBox = add<TextBox>({.name = "LeftBox", .location = {250, 200}, .size = {100, 24}, .tab = 12, .anchor = Anchor::Left});
        configure({.name = "SampleForm", .text = "Sample", .clientSize = {400, 300}, .formBorderStyle = border}, &SampleForm::SampleForm_Load);
    }

    void SampleForm_Load()
    {
        ++loads;
        DisabledButton->setEnabled(false);
    }
    void EnableCheck_CheckedChanged() { followCheck(*EnableCheck, {FirstBox, GroupsBox}); }
    void OkButton_Click() { ++clicks; }
    void FirstBox_Leave() { events << QStringLiteral("Leave"); }
    void DoorsBox_SelectedIndexChanged() { events << QStringLiteral("index %1").arg(DoorsBox->selectedIndex()); }
    void Hover(QObject* sender) { StatusBar->setText(sender->objectName()); }
    void MouseLeave() { StatusBar->setText(QString()); }
};

// Runs body while form is on screen as a modal dialog, then closes it.
DialogResult whileShown(SampleForm& form, const std::function<void()>& body)
{
    test::onNextDialog<SampleForm>([&](SampleForm& shown) {
        body();
        if (shown.isVisible())
            shown.Close();
    });
    return form.ShowDialog();
}

TEST(Form, LoadRunsOnceBeforeTheFormIsFirstShown)
{
    SampleForm form;
    EXPECT_EQ(form.loads, 0);
    whileShown(form, [&] {
        EXPECT_EQ(form.loads, 1);
        EXPECT_FALSE(form.DisabledButton->isEnabled());
    });
    whileShown(form, [] {});
    EXPECT_EQ(form.loads, 1);
}

TEST(Form, VerdictIsTheResultSetBeforeClosingOrCancel)
{
    SampleForm closedByCode;
    EXPECT_EQ(whileShown(closedByCode, [] {}), DialogResult::Cancel);

    SampleForm confirmed;
    EXPECT_EQ(whileShown(confirmed, [&] { confirmed.CloseWith(DialogResult::OK); }), DialogResult::OK);
}

TEST(Form, EnterAndEscapeHaveNoFormWideMeaning)
{
    SampleForm form;
    whileShown(form, [&] {
        test::click(*form.FirstBox);
        test::key(Qt::Key_Return);
        test::key(Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.clicks, 0);
    });
}

TEST(Form, ModelessFormThatClosesInItsLoadIsNeverShown)
{
    struct ClosesItself : Form<ClosesItself> {
        ClosesItself() { configure({.name = "ClosesItself", .clientSize = {100, 100}}, &ClosesItself::Load); }
        void Load() { Close(); }
    };
    QPointer<FormBase> form = new ClosesItself;
    showModeless(std::unique_ptr<FormBase>(form.data()));
    EXPECT_FALSE(form && form->isVisible());
    EXPECT_TRUE(test::waitFor([&] { return form.isNull(); }));
}

TEST(Form, FocusFollowsTabIndexSkippingLabelsAndDisabledControls)
{
    SampleForm form;
    whileShown(form, [&] {
        // Tab 1 is disabled by Load, so the first focusable control is tab 2.
        EXPECT_TRUE(form.FirstBox->editor()->hasFocus());
        const std::vector<QWidget*> expected = {form.PanelButton, form.PanelBox->editor(), form.DoorsBox,
                                                form.OkButton, form.GroupsBox, form.ActionsBox, form.EnableCheck,
                                                form.CentredBox->editor(), form.LeftBox->editor(),
                                                form.FirstBox->editor()};
        for (QWidget* next : expected) {
            test::key(Qt::Key_Tab);
            ASSERT_TRUE(test::waitFor([&] { return QApplication::focusWidget() != nullptr; }));
            EXPECT_EQ(QApplication::focusWidget(), next) << "expected " << next->objectName().toStdString()
                                                         << ", got "
                                                         << QApplication::focusWidget()->objectName().toStdString();
        }
        for (auto previous = expected.rbegin() + 1; previous != expected.rend(); ++previous) {
            test::key(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), *previous)
                << "expected " << (*previous)->objectName().toStdString() << ", got "
                << QApplication::focusWidget()->objectName().toStdString();
        }
    });
}

TEST(Form, FirstAddedControlLiesInFrontAndTakesThePointer)
{
    SampleForm form;
    whileShown(form, [&] {
        // The check box lies on its caption label, added after it.
        const QPoint onBoth = form.EnableCheck->geometry().center();
        EXPECT_EQ(form.childAt(onBoth), form.EnableCheck);
        test::click(*form.EnableCheck);
        EXPECT_TRUE(form.EnableCheck->isChecked());
        test::click(*form.EnableCheck);
        EXPECT_FALSE(form.EnableCheck->isChecked());
    });
}

TEST(Form, AnchorsMoveControlsByHalfTheChange)
{
    SampleForm form;
    whileShown(form, [&] {
        form.resize(500, 340);
        EXPECT_TRUE(test::waitFor([&] { return form.size() == QSize(500, 340); }));
        EXPECT_EQ(form.CentredBox->pos(), QPoint(300, 180));  // None: half of 100 and of 40
        EXPECT_EQ(form.LeftBox->pos(), QPoint(250, 220));     // Left: only vertically
        EXPECT_EQ(form.OkButton->pos(), QPoint(16, 200));     // Top|Left stays
        EXPECT_EQ(form.PanelBox->pos(), QPoint(8, 8));
        form.resize(400, 300);
        EXPECT_TRUE(test::waitFor([&] { return form.CentredBox->pos() == QPoint(250, 160); }));
    });
}

// A scrolled form laid out as the main window is: every control anchored
// None, the arrangement (240 x 260 px) well inside the design size.
class ScrolledForm : public Form<ScrolledForm> {
public:
    ScrolledForm()
    {
        Heading = add<Label>({.name = "Heading", .text = "Heading", .location = {80, 20}, .size = {240, 30}, .anchor = Anchor::None, .look = DarkBand});
        Middle = add<Button>({.name = "Middle", .text = "Middle", .location = {120, 130}, .size = {160, 40}, .tab = 1, .anchor = Anchor::None});
        Status = add<Label>({.name = "Status", .location = {80, 250}, .size = {240, 30}, .tab = 2, .anchor = Anchor::None, .look = DarkBand});
        configure({.name = "ScrolledForm", .text = "Scrolled", .clientSize = {400, 300}, .autoScroll = true});
    }
    Label* Heading;
    Button* Middle;
    Label* Status;
};

// Scroll bars only for what reaches past the right or bottom edge; the
// anchors move the arrangement, but never past the top or left edge.
TEST(Form, ScrollsOnlyWhatTheAnchorsCannotBringIntoTheClientArea)
{
    struct Case {
        QSize client;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {
        {{400, 300}, false, false}, {{600, 400}, false, false},  // design size and larger
        {{300, 290}, false, false}, {{250, 265}, false, false},  // smaller, and the arrangement still fits
        {{230, 300}, false, true},                             // only the width is short
        {{300, 250}, true, false},                             // only the height: the bar leaves width enough
        {{200, 200}, true, true},   {{245, 250}, true, true},    // the vertical bar leaves too little width
    };
    ScrolledForm form;
    test::onNextDialog<ScrolledForm>([&](ScrolledForm& shown) {
        auto& scroll = *shown.findChild<QScrollArea*>();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height());
            shown.resize(c.client);
            ASSERT_TRUE(test::waitFor([&] {
                const auto settled = [](const QScrollBar& bar) { return bar.isVisible() == (bar.maximum() > bar.minimum()); };
                return shown.size() == c.client && settled(*scroll.verticalScrollBar()) && settled(*scroll.horizontalScrollBar());
            }));
            EXPECT_EQ(scroll.verticalScrollBar()->isVisible(), c.vertical);
            EXPECT_EQ(scroll.horizontalScrollBar()->isVisible(), c.horizontal);
            const QRect viewport = scroll.viewport()->rect();
            for (QWidget* control : std::initializer_list<QWidget*>{shown.Heading, shown.Middle, shown.Status}) {
                SCOPED_TRACE(control->objectName().toStdString());
                EXPECT_GE(control->x(), 0);
                EXPECT_GE(control->y(), 0);
                // Along an axis without a bar, in view; along one with a bar,
                // within the scrolled extent.
                const QRect shown = QRect(control->mapTo(scroll.viewport(), QPoint(0, 0)), control->size());
                if (!c.horizontal) {
                    EXPECT_GE(shown.left(), viewport.left());
                    EXPECT_LE(shown.right(), viewport.right());
                }
                if (!c.vertical) {
                    EXPECT_GE(shown.top(), viewport.top());
                    EXPECT_LE(shown.bottom(), viewport.bottom());
                }
                EXPECT_TRUE(scroll.widget()->rect().contains(control->geometry()));
            }
        }
        // Larger than the design, the arrangement keeps its place around the centre.
        shown.resize(600, 400);
        EXPECT_TRUE(test::waitFor([&] { return shown.Heading->pos() == QPoint(180, 70); }));
        shown.Close();
    });
    form.ShowDialog();
}

TEST(Form, DesignSizeAtNinetySixDotsPerInch)
{
    SampleForm form(FormBorderStyle::FixedDialog);
    whileShown(form, [&] {
        EXPECT_EQ(form.size(), QSize(400, 300));
        EXPECT_EQ(form.windowHandle()->devicePixelRatio(), 1.0);
        EXPECT_EQ(form.OkButton->geometry(), QRect(16, 200, 90, 40));
    });
}

TEST(Hover, OncePerEntryAfterTheDelayAndNeverWhenDisabled)
{
    SampleForm form;
    whileShown(form, [&] {
        QSignalSpy hovers(form.OkButton, &Button::MouseHover);
        QSignalSpy leaves(form.OkButton, &Button::MouseLeave);
        EXPECT_TRUE(test::hover(*form.OkButton));
        EXPECT_EQ(form.StatusBar->text(), "OkButton");
        // Resting longer, or moving inside the control, raises nothing more.
        test::movePointer(*form.OkButton, {3, 3});
        QTest::qWait(hoverDelay() * 4);
        EXPECT_EQ(hovers.count(), 1);
        test::movePointerOff(form);
        EXPECT_EQ(leaves.count(), 1);
        EXPECT_EQ(form.StatusBar->text(), "");
        EXPECT_TRUE(test::hover(*form.OkButton));
        EXPECT_EQ(hovers.count(), 2);
        test::movePointerOff(form);

        QSignalSpy disabledLeaves(form.DisabledButton, &Button::MouseLeave);
        form.StatusBar->setText("unchanged");
        EXPECT_FALSE(test::hover(*form.DisabledButton, hoverDelay() * 4));
        test::movePointerOff(form);
        EXPECT_EQ(disabledLeaves.count(), 0);
        EXPECT_EQ(form.StatusBar->text(), "unchanged");
        test::click(*form.DisabledButton);
        EXPECT_EQ(form.clicks, 0);
    });
}

TEST(Button, ClickByPointerSpaceAndEnter)
{
    SampleForm form;
    whileShown(form, [&] {
        test::click(*form.OkButton);
        EXPECT_EQ(form.clicks, 1);
        EXPECT_TRUE(form.OkButton->hasFocus());
        test::key(Qt::Key_Space);
        test::key(Qt::Key_Return);
        test::key(Qt::Key_Enter);
        EXPECT_EQ(form.clicks, 4);
    });
}

TEST(Button, LongTextWrapsOnTwoLines)
{
    SampleForm form;
    const QFontMetrics metrics(form.OkButton->font());
    const QRect oneLine = metrics.boundingRect(form.OkButton->text());
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, 80, 40), Qt::AlignCenter | Qt::TextWordWrap,
                                               form.OkButton->text());
    EXPECT_GT(oneLine.width(), 90);
    EXPECT_GT(wrapped.height(), metrics.lineSpacing());
    EXPECT_LT(wrapped.height(), 3 * metrics.lineSpacing());
}

TEST(TextBox, LeaveWhenTheFocusMovesOnAndPasswordCharacter)
{
    SampleForm form;
    whileShown(form, [&] {
        test::type(*form.FirstBox, "İş");
        EXPECT_EQ(form.FirstBox->text(), "İş");
        test::click(*form.OkButton);
        EXPECT_EQ(form.events, QStringList{"Leave"});
    });

    struct PasswordForm : Form<PasswordForm> {
        PasswordForm()
        {
            Box = add<TextBox>({.name = "Box", .location = {8, 8}, .size = {100, 24}, .passwordChar = u'*'});
            configure({.name = "PasswordForm", .clientSize = {120, 40}});
        }
        TextBox* Box;
    } passwordForm;
    test::onNextDialog<PasswordForm>([&](PasswordForm& shown) {
        test::type(*shown.Box, "gizli1");
        EXPECT_EQ(static_cast<QLineEdit*>(shown.Box->editor())->displayText(), "******");
        EXPECT_EQ(shown.Box->text(), "gizli1");
        shown.Close();
    });
    passwordForm.ShowDialog();
}

TEST(TextBox, ReadOnlyKeepsItsTextAndShowsTheWindowColour)
{
    SampleForm form;
    whileShown(form, [&] {
        TextBox& box = *form.FirstBox;
        const QColor editable = box.editor()->palette().color(QPalette::Base);
        box.setText("fixed");
        box.setReadOnly(true);
        test::type(box, "x");
        EXPECT_EQ(box.text(), "fixed");
        EXPECT_TRUE(box.editor()->hasFocus());  // still takes the focus
        EXPECT_EQ(box.editor()->palette().color(QPalette::Base), box.palette().color(QPalette::Window));
        box.setReadOnly(false);
        EXPECT_EQ(box.editor()->palette().color(QPalette::Base), editable);
    });
}

TEST(ComboBox, SortedShowsItsTextAndReportsEveryIndexChange)
{
    SampleForm form;
    ComboBox& doors = *form.DoorsBox;
    QStringList items;
    for (int i = 0; i < doors.count(); ++i)
        items << doors.itemText(i);
    EXPECT_EQ(items, (QStringList{"İnek-1", "İnek-2", "Multimedia", "Varsel Abi"}));
    EXPECT_EQ(doors.selectedIndex(), -1);
    EXPECT_EQ(doors.text(), "Doors Available in The System");
    EXPECT_TRUE(form.events.isEmpty());

    doors.setSelectedIndex(2);
    EXPECT_EQ(doors.text(), "Multimedia");
    doors.setSelectedIndex(-1);
    EXPECT_EQ(doors.text(), "");
    EXPECT_EQ(form.events, (QStringList{"index 2", "index -1"}));

    whileShown(form, [&] {
        doors.setSelectedIndex(1);
        form.events.clear();
        test::click(doors);
        test::key(Qt::Key_End);
        test::key(Qt::Key_Backspace);
        EXPECT_EQ(doors.selectedIndex(), -1);
        EXPECT_EQ(doors.text(), "İnek-");
        EXPECT_EQ(form.events.filter("index"), QStringList{"index -1"});
        QTest::keyClicks(QApplication::focusWidget(), "New door");
        test::key(Qt::Key_Return);
        EXPECT_EQ(doors.count(), 4);
        EXPECT_EQ(doors.text(), "İnek-New door");
    });
}

TEST(CheckedListBox, WithoutCheckOnClickTheSecondClickToggles)
{
    SampleForm form;
    whileShown(form, [&] {
        CheckedListBox& groups = *form.GroupsBox;
        const QPoint second = groups.visualItemRect(groups.item(1)).center();
        test::click(groups, second);
        EXPECT_FALSE(groups.isItemChecked(1));
        EXPECT_EQ(groups.currentRow(), 1);
        test::click(groups, second);
        EXPECT_TRUE(groups.isItemChecked(1));
        test::click(groups, second);
        EXPECT_FALSE(groups.isItemChecked(1));
        test::key(Qt::Key_Space);
        EXPECT_TRUE(groups.isItemChecked(1));
        EXPECT_EQ(groups.checkedCount(), 1);

        CheckedListBox& actions = *form.ActionsBox;
        const QPoint fail = actions.visualItemRect(actions.item(1)).center();
        test::click(actions, fail);
        EXPECT_TRUE(actions.isItemChecked(1));
        test::doubleClick(actions, fail);
        EXPECT_TRUE(actions.isItemChecked(1));  // press, then the double click's press: two toggles
    });
}

// Each side of a sunken item check box stands out from the white list: the
// box is closed on all four sides.
// Each side of a sunken item check box stands out from the white list: the
// box is closed on all four sides.
TEST(CheckedListBox, SunkenCheckBoxesAreClosedOnEverySide)
{
    SampleForm form;
    whileShown(form, [&] {
        CheckedListBox& list = *form.ActionsBox;
        const QImage picture = list.viewport()->grab().toImage();
        const QColor base = list.palette().color(QPalette::Base);
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = list.visualItemRect(list.item(0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        ASSERT_GE(box.width(), 8);
        // A side is seen where, all along it, its two outer lines differ from
        // the list: no white line parts it from the box's inside.
        const auto seen = [&](QPoint from, QPoint along, QPoint inwards, int length) {
            for (int i = 0; i < length; ++i) {
                const QPoint at = from + along * i;
                if (picture.pixelColor(at) == base || picture.pixelColor(at + inwards) == base)
                    return false;
            }
            return true;
        };
        const QRect inner = box.adjusted(2, 2, -2, -2);
        EXPECT_TRUE(seen(box.topLeft() + QPoint(2, 0), {1, 0}, {0, 1}, inner.width())) << "top";
        EXPECT_TRUE(seen(box.bottomLeft() + QPoint(2, 0), {1, 0}, {0, -1}, inner.width())) << "bottom";
        EXPECT_TRUE(seen(box.topLeft() + QPoint(0, 2), {0, 1}, {1, 0}, inner.height())) << "left";
        EXPECT_TRUE(seen(box.topRight() + QPoint(0, 2), {0, 1}, {-1, 0}, inner.height())) << "right";
        EXPECT_EQ(picture.pixelColor(box.center()), base);
    });
}

TEST(SharedBehaviours, SelectAllRestsOnTheButtonText)
{
    SampleForm form;
    CheckedListBox& list = *form.GroupsBox;
    Button& button = *form.OkButton;
    button.setText("Select All Groups");
    list.setItemChecked(0, true);
    toggleSelectAll(button, list, "Select All Groups", "Deselect All Groups");
    EXPECT_EQ(list.checkedCount(), 3);
    EXPECT_EQ(button.text(), "Deselect All Groups");
    toggleSelectAll(button, list, "Select All Groups", "Deselect All Groups");
    EXPECT_EQ(list.checkedCount(), 0);
    EXPECT_EQ(button.text(), "Select All Groups");
    button.setText("select all groups");  // anything but the exact wording deselects
    list.setItemChecked(2, true);
    toggleSelectAll(button, list, "Select All Groups", "Deselect All Groups");
    EXPECT_EQ(list.checkedCount(), 0);
    EXPECT_EQ(button.text(), "Select All Groups");
}

TEST(SharedBehaviours, EnablingCheckBoxKeepsTheTargetsContents)
{
    SampleForm form;
    whileShown(form, [&] {
        form.FirstBox->setText("kept");
        form.GroupsBox->setItemChecked(2, true);
        for (bool expected : {true, false, true, false}) {
            test::click(*form.EnableCheck);
            EXPECT_EQ(form.FirstBox->isEnabled(), expected);
            EXPECT_EQ(form.GroupsBox->isEnabled(), expected);
        }
        EXPECT_EQ(form.FirstBox->text(), "kept");
        EXPECT_TRUE(form.GroupsBox->isItemChecked(2));
        EXPECT_STREQ(CheckBoxHelp, "Check this box to activate this control.");
    });
}

TEST(Application, PrefersX11WhereAnXDisplayIsAvailableUnlessTheUserChose)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        QByteArray platform;
    };
    const std::vector<Case> cases = {
        {"both displays", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "xcb;wayland"},
        {"a Wayland session with XWayland", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, "xcb;wayland"},
        {"only X", {{"DISPLAY", ":1"}}, "xcb"},
        {"only Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
        {"only a Wayland session", {{"XDG_SESSION_TYPE", "wayland"}}, "wayland"},
        {"the user chose", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, ""},
        {"the user chose X", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, ""},
        {"an empty choice is none", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}}, "xcb"},
        {"an empty display is none", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, "wayland"},
        {"neither", {{"HOME", "/root"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment)
            environment.insert(name, value);
        EXPECT_EQ(desktop::preferredPlatform(environment), c.platform);
    }
}

TEST(Looks, DarkLabelIsLightTextOnTheDarkestShadow)
{
    SampleForm form;
    const QPalette palette = form.CaptionLabel->palette();
    EXPECT_TRUE(form.CaptionLabel->autoFillBackground());
    EXPECT_EQ(form.CaptionLabel->backgroundRole(), QPalette::Shadow);
    EXPECT_EQ(form.CaptionLabel->foregroundRole(), QPalette::Light);
    EXPECT_LT(palette.color(QPalette::Shadow).lightness(), palette.color(QPalette::Light).lightness());
    EXPECT_EQ(form.EnableCheck->backgroundRole(), QPalette::Shadow);
}

TEST(Looks, ContrastIsTheRatioOfRelativeLuminances)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(QColor("#4b4b4b"), QColor("#191919")), 2.0, 0.05);
    EXPECT_DOUBLE_EQ(contrastRatio(QColor("#308cc6"), QColor("#308cc6")), 1.0);
}

// The band keeps the scheme's darkest shadow and its highlight where they
// read; otherwise the scheme's own pair that reads best as light on dark,
// with a band that stands out from the window where the scheme has one.
TEST(Looks, BandTakesTheSchemesPairThatReads)
{
    struct Case {
        const char* scheme;
        std::vector<std::pair<QPalette::ColorRole, const char*>> colours;
        BandRoles expected;
    };
    const Case cases[] = {
        {"default", {}, {QPalette::Shadow, QPalette::Light}},
        {"dark grey highlight", {{QPalette::Shadow, "#191919"}, {QPalette::Light, "#4b4b4b"}, {QPalette::BrightText, "#4b4b4b"},
                                 {QPalette::HighlightedText, "#f0f0f0"}, {QPalette::Dark, "#212121"}, {QPalette::Window, "#323232"},
                                 {QPalette::WindowText, "#f0f0f0"}},
         {QPalette::Shadow, QPalette::HighlightedText}},
        {"light shadow", {{QPalette::Shadow, "#e7e4e0"}, {QPalette::Light, "#979797"}, {QPalette::BrightText, "#ffffff"},
                          {QPalette::HighlightedText, "#f9f9f9"}, {QPalette::Dark, "#302f2e"}, {QPalette::Window, "#222020"},
                          {QPalette::WindowText, "#ffffff"}, {QPalette::Base, "#3d3d3d"}, {QPalette::Text, "#ffffff"},
                          {QPalette::Button, "#424245"}, {QPalette::ButtonText, "#ffffff"}, {QPalette::Highlight, "#12608a"}},
         {QPalette::Dark, QPalette::BrightText}},
        {"all 3-D colours white", {{QPalette::Shadow, "#ffffff"}, {QPalette::Light, "#ffffff"}, {QPalette::Dark, "#ffffff"},
                                   {QPalette::BrightText, "#ffffff"}, {QPalette::Window, "#000000"}, {QPalette::WindowText, "#ffffff"},
                                   {QPalette::Highlight, "#1aebff"}, {QPalette::HighlightedText, "#000000"}},
         {QPalette::Window, QPalette::WindowText}},
        // Nothing reads: the pair that comes closest.
        {"all greys", {{QPalette::Window, "#a0a0a0"}, {QPalette::WindowText, "#606060"}}, {QPalette::WindowText, QPalette::Window}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        // Every role the case leaves out is the same grey, which reads on nothing.
        QPalette palette = QApplication::palette();
        if (!c.colours.empty())
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                if (role != QPalette::NoRole)
                    palette.setColor(QPalette::ColorRole(role), QColor("#808080"));
        for (const auto& [role, colour] : c.colours)
            palette.setColor(role, QColor(QString::fromLatin1(colour)));
        const BandRoles chosen = readableBandRoles(palette);
        EXPECT_EQ(chosen.back, c.expected.back);
        EXPECT_EQ(chosen.fore, c.expected.fore);
    }
}

// A scheme changed while the program runs reaches the bands already shown.
TEST(Looks, BandsFollowASchemeChangedWhileShown)
{
    const QPalette original = QApplication::palette();
    SampleForm form;
    whileShown(form, [&] {
        QPalette dark = original;
        dark.setColor(QPalette::Shadow, QColor("#191919"));
        dark.setColor(QPalette::Light, QColor("#4b4b4b"));
        dark.setColor(QPalette::BrightText, QColor("#4b4b4b"));
        dark.setColor(QPalette::HighlightedText, QColor("#f0f0f0"));
        const auto bandReads = [&] {
            const QPalette shown = form.CaptionLabel->palette();
            const QColor back = shown.color(form.CaptionLabel->backgroundRole());
            const QColor fore = shown.color(form.CaptionLabel->foregroundRole());
            return contrastRatio(fore, back) >= ReadableContrast && fore.lightness() > back.lightness();
        };
        QApplication::setPalette(dark);
        ASSERT_TRUE(test::waitFor([&] { return form.CaptionLabel->palette().color(QPalette::Shadow) == QColor("#191919"); }));
        EXPECT_TRUE(bandReads());
        EXPECT_EQ(form.EnableCheck->backgroundRole(), form.CaptionLabel->backgroundRole());
        QApplication::setPalette(original);
        EXPECT_TRUE(test::waitFor([&] { return form.CaptionLabel->foregroundRole() == QPalette::Light; }));
    });
    QApplication::setPalette(original);
}

// A form whose rows name the home platform's families, and one row that
// names none and takes the form's font.
struct FamiliesForm : Form<FamiliesForm> {
    FamiliesForm()
    {
        Sans = add<Label>({.name = "Sans", .text = "Sans", .location = {8, 8}, .size = {100, 24}, .tab = 0,
                           .look = {.font = {"Microsoft Sans Serif", 12, Underline}}});
        Trebuchet = add<Label>({.name = "Trebuchet", .text = "Trebuchet", .location = {8, 40}, .size = {100, 24}, .tab = 1,
                                .look = {.font = {"Trebuchet MS", 14.25, Bold}}});
        Plain = add<Button>({.name = "Plain", .text = "Plain", .location = {8, 72}, .size = {100, 24}, .tab = 2});
        configure({.name = "FamiliesForm", .clientSize = {120, 104}});
    }
    Label* Sans;
    Label* Trebuchet;
    Button* Plain;
};

// Each row's font is drawn with the face that stands in for the family it
// names: Liberation Sans (metric-compatible with Microsoft Sans Serif) and
// Carlito, in the row's size and style; a row without a font is drawn in the
// form's, Microsoft Sans Serif at 8.25 pt.
void expectFamiliesDrawnWithTheirFaces()
{
    FamiliesForm form;
    const struct {
        QWidget* control;
        const char* face;
        qreal points;
        bool bold;
        bool underline;
    } rows[] = {
        {form.Sans, "Liberation Sans", 12, false, true},
        {form.Trebuchet, "Carlito", 14.25, true, false},
        {form.Plain, "Liberation Sans", 8.25, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.control->objectName().toStdString());
        const QFontInfo drawn(row.control->font());
        EXPECT_EQ(drawn.family(), row.face);
        EXPECT_EQ(drawn.pointSizeF(), row.points);
        EXPECT_EQ(drawn.bold(), row.bold);
        EXPECT_EQ(drawn.underline(), row.underline);
    }
}

TEST(Looks, TableFamiliesAreDrawnWithTheirFacesAlsoAfterQtRebuildsItsFonts)
{
    expectFamiliesDrawnWithTheirFaces();
    // Qt rebuilds its font database when a program adds or removes a font.
    // Any installed file will do; fontconfig, which Qt reads its fonts through,
    // names one.
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("--format=%{file}"), QStringLiteral("serif")});
    ASSERT_TRUE(match.waitForFinished(10000));
    const QString file = QString::fromLocal8Bit(match.readAllStandardOutput());
    const int added = QFontDatabase::addApplicationFont(file);
    ASSERT_GE(added, 0) << file.toStdString();
    {
        SCOPED_TRACE("after a font was added");
        expectFamiliesDrawnWithTheirFaces();
    }
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(added));
    SCOPED_TRACE("after it was removed");
    expectFamiliesDrawnWithTheirFaces();
}

}  // namespace
}  // namespace Kordex

namespace Kordex {
namespace {

// Run by the test below in a process of its own, on a display that scales by 1.5.
TEST(ScaledDisplay, EveryLocationAndSizeGrowsInProportion)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != "1.5")
        GTEST_SKIP() << "runs only inside the scaling test";
    SampleForm form;
    whileShown(form, [&] {
        const qreal ratio = form.windowHandle()->devicePixelRatio();
        EXPECT_DOUBLE_EQ(ratio, 1.5);
        // Logical geometry is the table's; the display shows it 1.5 times as large.
        EXPECT_EQ(form.OkButton->geometry(), QRect(16, 200, 90, 40));
        EXPECT_EQ(form.grab().size(), QSize(600, 450));
        EXPECT_EQ(form.OkButton->grab().size(), QSize(135, 60));
    });
}

TEST(Scaling, FormsKeepTheirProportionsOnALargerDisplay)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "1.5");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ScaledDisplay.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace Kordex

namespace Kordex {
namespace {

TEST(DateTimePicker, StartsAtItsBuildTimeWithACalendarAndTabLeavesIt)
{
    struct DateForm : Form<DateForm> {
        DateForm()
        {
            StartDate = add<DateTimePicker>({.name = "StartDate", .location = {8, 8}, .size = {184, 20}, .tab = 0});
            After = add<Button>({.name = "After", .text = "After", .location = {8, 40}, .size = {90, 30}, .tab = 1});
            configure({.name = "DateForm", .clientSize = {200, 80}});
        }
        DateTimePicker* StartDate;
        Button* After;
    };
    const QDateTime before = QDateTime::currentDateTime();
    DateForm form;
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime value = form.StartDate->value();
    EXPECT_LE(before.toSecsSinceEpoch(), value.toSecsSinceEpoch());
    EXPECT_GE(after.toSecsSinceEpoch(), value.toSecsSinceEpoch());
    EXPECT_TRUE(form.StartDate->calendarPopup());
    EXPECT_EQ(form.StartDate->displayFormat(), QLocale().dateFormat(QLocale::LongFormat));

    test::onNextDialog<DateForm>([](DateForm& shown) {
        EXPECT_TRUE(shown.StartDate->hasFocus());
        test::key(Qt::Key_Tab);
        EXPECT_TRUE(shown.After->hasFocus());
        shown.Close();
    });
    form.ShowDialog();
}

}  // namespace
}  // namespace Kordex
