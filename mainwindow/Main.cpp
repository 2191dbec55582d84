#include "mainwindow/Main.h"

#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Timer.h"

namespace Kordex {

namespace {

// One line, centred in its height; a dialog's status line (ui::StatusLine)
// holds two and starts at the top.
const ui::Look MainStatusLine = {.back = ui::SystemColor::ControlDarkDark,
                                 .fore = ui::SystemColor::ControlLightLight,
                                 .font = {"Microsoft Sans Serif", 14.25, ui::Regular},
                                 .align = ui::Align::MiddleLeft};

const ui::Look TitleStyle = {.back = ui::SystemColor::ControlDarkDark,
                             .fore = ui::SystemColor::ControlLightLight,
                             .font = {"Trebuchet MS", 27.75, ui::Regular}};

}  // namespace

Main::Main()
{
    InitializeComponent();
}

void Main::InitializeComponent()
{
    // Every control is anchored None, so the whole arrangement keeps its
    // offset from the centre of the maximised window.
    panel4 = add<ui::Panel>({.name = "panel4", .location = {840, 488}, .size = {216, 216}, .tab = 6,
                             .anchor = ui::Anchor::None});
    panel3 = add<ui::Panel>({.name = "panel3", .location = {160, 488}, .size = {432, 128}, .tab = 5,
                             .anchor = ui::Anchor::None});
    panel2 = add<ui::Panel>({.name = "panel2", .location = {624, 488}, .size = {224, 216}, .tab = 4,
                             .anchor = ui::Anchor::None});
    panel1 = add<ui::Panel>({.name = "panel1", .location = {616, 96}, .size = {456, 384}, .tab = 3,
                             .anchor = ui::Anchor::None});
    StatusBar = add<ui::Label>({.name = "StatusBar", .location = {164, 712}, .size = {876, 30}, .tab = 2,
                                .anchor = ui::Anchor::None, .look = MainStatusLine});
    DoorsPanel = add<ui::Panel>({.name = "DoorsPanel", .location = {160, 96}, .size = {432, 384}, .tab = 1,
                                 .anchor = ui::Anchor::None});
    Title = add<ui::Label>({.name = "Title", .text = "Kordex", .location = {168, 24}, .size = {880, 48}, .tab = 0,
                            .anchor = ui::Anchor::None, .look = TitleStyle});
    StatusTimer = new ui::Timer(&components, {.interval = 1000});
    StatusTimer->setObjectName("StatusTimer");
    connect(StatusTimer, &ui::Timer::Tick, this, &Main::StatusTimer_Tick);

    InitializeDoorsPanel();
    InitializePermissionGroupsPanel();
    InitializeUsersPanel();
    InitializeProjectArchivesPanel();
    InitializeProjectPanel();

    configure({.name = "Main",
               .text = "Trevanix - Kordex",
               .clientSize = {1192, 766},
               .formBorderStyle = ui::FormBorderStyle::Fixed3D,
               .windowState = ui::FormWindowState::Maximized,
               .showInTaskbar = false,
               .autoScroll = true},
              &Main::Main_Load);
}

// The window opens with every control as built: nothing is initialised here.
void Main::Main_Load() {}

// The timer is never started, so this never runs.
void Main::StatusTimer_Tick() {}

void Main::MouseLeave()
{
    StatusBar->setText("");
}

// Each panel's hover handler shows its panel's help; the panels' controls
// are distinct, so the first panel that knows a control has its text.
QString Main::helpFor(const QObject& control) const
{
    for (const auto panelHelp : {&Main::DoorsPanelHelp, &Main::PGroupsPanelHelp, &Main::UsersPanelHelp,
                                 &Main::ProjectArchivesPanelHelp, &Main::ProjectPanelHelp}) {
        QString help = (this->*panelHelp)(control);
        if (!help.isNull())
            return help;
    }
    return {};
}

}  // namespace Kordex
