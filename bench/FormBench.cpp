// Building and showing a form of 36 controls through the form layer, beside
// the same controls built as plain Qt widgets, in one run.

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckedListBox.h"
#include "ui/ComboBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

using namespace Kordex::ui;

constexpr int rows = 6;
const Look Caption = {.back = SystemColor::ControlDarkDark, .fore = SystemColor::ControlLightLight,
                      .font = {"Microsoft Sans Serif", 12, Underline}, .align = Align::MiddleLeft};
const Look Entry = {.font = {"Microsoft Sans Serif", 15.75}};

// Six rows of caption, check box, one-line box, multi-line box, combo box and
// checked list, with a button each: 36 controls and their events.
class LayerForm : public Form<LayerForm> {
public:
    LayerForm()
    {
        for (int row = 0; row < rows; ++row) {
            const int y = 8 + row * 90;
            const int tab = row * 6;
            add<CheckBox>({.name = "Check", .location = {160, y + 8}, .size = {24, 16}, .tab = tab, .look = {.back = SystemColor::ControlDarkDark}},
                          {.CheckedChanged = &LayerForm::Changed, .MouseHover = &LayerForm::Hover, .MouseLeave = &LayerForm::Leave});
            add<Label>({.name = "Caption", .text = "Caption:", .location = {8, y}, .size = {184, 32}, .tab = tab + 1, .look = Caption});
            add<TextBox>({.name = "Line", .location = {200, y}, .size = {176, 31}, .tab = tab + 2, .look = Entry},
                         {.MouseHover = &LayerForm::Hover, .MouseLeave = &LayerForm::Leave});
            add<TextBox>({.name = "Lines", .location = {384, y}, .size = {176, 78}, .tab = tab + 3, .multiline = true},
                         {.MouseHover = &LayerForm::Hover, .MouseLeave = &LayerForm::Leave});
            add<ComboBox>({.name = "Choice", .text = "Choose", .location = {568, y}, .size = {176, 21}, .tab = tab + 4, .items = {"One", "Two", "Three"}},
                          {.SelectedIndexChanged = &LayerForm::Changed, .MouseHover = &LayerForm::Hover, .MouseLeave = &LayerForm::Leave});
            add<CheckedListBox>({.name = "Groups", .location = {752, y}, .size = {120, 79}, .tab = tab + 5, .items = {"Group1", "Group2", "Group3"}},
                                {.MouseHover = &LayerForm::Hover, .MouseLeave = &LayerForm::Leave});
        }
        configure({.name = "LayerForm", .text = "Layer", .clientSize = {880, 560}});
    }

private:
    void Changed() {}
    void Hover(QObject*) {}
    void Leave() {}
};

QFont tableFont(double points, bool underline = false)
{
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSizeF(points);
    f.setUnderline(underline);
    return f;
}

// The same controls as plain Qt widgets: geometry, fonts, colours, items and
// signal connections, without the layer's stacking, anchors and focus order.
class PlainForm : public QWidget {
public:
    PlainForm()
    {
        for (int row = 0; row < rows; ++row) {
            const int y = 8 + row * 90;
            auto* check = new QCheckBox(this);
            check->setGeometry(160, y + 8, 24, 16);
            check->setBackgroundRole(QPalette::Shadow);
            check->setAutoFillBackground(true);
            connect(check, &QCheckBox::toggled, this, [] {});
            auto* caption = new QLabel(QStringLiteral("Caption:"), this);
            caption->setGeometry(8, y, 184, 32);
            caption->setFont(tableFont(12, true));
            caption->setBackgroundRole(QPalette::Shadow);
            caption->setForegroundRole(QPalette::Light);
            caption->setAutoFillBackground(true);
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            auto* line = new QLineEdit(this);
            line->setGeometry(200, y, 176, 31);
            line->setFont(tableFont(15.75));
            auto* lines = new QPlainTextEdit(this);
            lines->setGeometry(384, y, 176, 78);
            auto* choice = new QComboBox(this);
            choice->setEditable(true);
            choice->setGeometry(568, y, 176, 21);
            choice->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
            connect(choice, &QComboBox::currentIndexChanged, this, [] {});
            auto* groups = new QListWidget(this);
            groups->setGeometry(752, y, 120, 79);
            for (const char* text : {"Group1", "Group2", "Group3"})
                (new QListWidgetItem(QString::fromLatin1(text), groups))->setCheckState(Qt::Unchecked);
        }
        setWindowTitle(QStringLiteral("Plain"));
        resize(880, 560);
    }
};

template <class F>
void showAndClose(benchmark::State& state)
{
    for (auto _ : state) {
        F form;
        if constexpr (std::is_base_of_v<FormBase, F>)
            form.Show();
        else
            form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            state.SkipWithError("window not exposed");
        // A form larger than its screen scrolls, which the plain form never
        // does: the figures would compare unlike work.
        if (form.template findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            state.SkipWithError("the form scrolls: its screen is too small for it");
        form.close();
    }
}

void LayerFormShown(benchmark::State& state)
{
    showAndClose<LayerForm>(state);
}
void PlainQtFormShown(benchmark::State& state)
{
    showAndClose<PlainForm>(state);
}
BENCHMARK(PlainQtFormShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerFormShown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform's default screen, 800x800, is narrower than the
    // form, which would then scroll; this one holds it whole.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_SCREEN_CONFIG);
    QApplication app(argc, argv);
    initializeApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
