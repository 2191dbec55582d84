#include "mainwindow/Main.h"
#include "mainwindow/MainLooks.h"

#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

namespace Kordex {

using MainLooks::CaptionStyle;
using MainLooks::HeadingStyle;

namespace {

const ui::Look StorageValue = {.back = ui::SystemColor::Info,
                               .font = {"Microsoft Sans Serif", 9.75, ui::Bold},
                               .align = ui::Align::MiddleCenter};

}  // namespace

void Main::InitializeDoorsPanel()
{
    const ui::Events<Main> helped = {.MouseHover = &Main::MouseHover_DoorsPanel, .MouseLeave = &Main::MouseLeave};

    // The storage value keeps its help text after the pointer leaves it.
    RemStorage = add<ui::Label>({.name = "RemStorage", .parent = DoorsPanel, .location = {352, 344}, .size = {56, 24},
                                 .tab = 18, .anchor = ui::Anchor::None, .look = StorageValue},
                                {.MouseHover = &Main::MouseHover_DoorsPanel});
    label9 = add<ui::Label>({.name = "label9", .parent = DoorsPanel,
                             .text = "Remaining Storage Capacity of the Local Archive:", .location = {8, 344},
                             .size = {336, 24}, .tab = 17, .anchor = ui::Anchor::None, .look = CaptionStyle});
    label8 = add<ui::Label>({.name = "label8", .parent = DoorsPanel, .text = "Door Information:",
                             .location = {224, 200}, .size = {184, 24}, .tab = 16, .anchor = ui::Anchor::None,
                             .look = CaptionStyle});
    DoorInfoBox = add<ui::TextBox>({.name = "DoorInfoBox", .parent = DoorsPanel, .text = "", .location = {224, 240},
                                    .size = {184, 88}, .tab = 15, .anchor = ui::Anchor::None, .multiline = true,
                                    .caption = "label8"},
                                   {.Leave = &Main::DoorInfoBox_Leave, .MouseHover = &Main::MouseHover_DoorsPanel,
                                    .MouseLeave = &Main::MouseLeave});
    AssignedTablesBox = add<ui::ComboBox>({.name = "AssignedTablesBox", .parent = DoorsPanel,
                                           .text = "Assigned Tables", .location = {224, 104}, .size = {184, 21},
                                           .tab = 14, .anchor = ui::Anchor::None, .caption = "label6"},
                                          helped);
    label6 = add<ui::Label>({.name = "label6", .parent = DoorsPanel, .text = "Assigned Tables:", .location = {224, 56},
                             .size = {184, 24}, .tab = 13, .anchor = ui::Anchor::None, .look = CaptionStyle});
    TheftAlarmToggle = add<ui::Button>({.name = "TheftAlarmToggle", .parent = DoorsPanel, .text = "CLOSE",
                                        .location = {112, 296}, .size = {104, 32}, .tab = 12,
                                        .anchor = ui::Anchor::None, .caption = "label5"},
                                       {.Click = &Main::TheftAlarmToggle_Click,
                                        .MouseHover = &Main::MouseHover_DoorsPanel, .MouseLeave = &Main::MouseLeave});
    FireAlarmToggle = add<ui::Button>({.name = "FireAlarmToggle", .parent = DoorsPanel, .text = "OPEN",
                                       .location = {112, 248}, .size = {104, 32}, .tab = 11,
                                       .anchor = ui::Anchor::None, .caption = "label4"},
                                      {.Click = &Main::FireAlarmToggle_Click,
                                       .MouseHover = &Main::MouseHover_DoorsPanel, .MouseLeave = &Main::MouseLeave});
    label5 = add<ui::Label>({.name = "label5", .parent = DoorsPanel, .text = "Theft Alarm Behavior:",
                             .location = {8, 296}, .size = {88, 32}, .tab = 10, .anchor = ui::Anchor::None,
                             .look = CaptionStyle});
    label4 = add<ui::Label>({.name = "label4", .parent = DoorsPanel, .text = "Fire Alarm Behavior:",
                             .location = {8, 248}, .size = {88, 32}, .tab = 9, .anchor = ui::Anchor::None,
                             .look = CaptionStyle});
    StateToggle = add<ui::Button>({.name = "StateToggle", .parent = DoorsPanel, .text = "OPENED",
                                   .location = {112, 200}, .size = {104, 32}, .tab = 8, .anchor = ui::Anchor::None,
                                   .caption = "label3"},
                                  {.Click = &Main::StateToggle_Click, .MouseHover = &Main::MouseHover_DoorsPanel,
                                   .MouseLeave = &Main::MouseLeave});
    label3 = add<ui::Label>({.name = "label3", .parent = DoorsPanel, .text = "State:", .location = {8, 200},
                             .size = {88, 32}, .tab = 7, .anchor = ui::Anchor::None, .look = CaptionStyle});
    DoorIDBox = add<ui::TextBox>({.name = "DoorIDBox", .parent = DoorsPanel, .text = "", .location = {112, 152},
                                  .size = {104, 32}, .tab = 6, .anchor = ui::Anchor::None, .readOnly = true,
                                  .caption = "label1"},
                                 helped);
    label2 = add<ui::Label>({.name = "label2", .parent = DoorsPanel, .text = "Name:", .location = {8, 104},
                             .size = {88, 32}, .tab = 5, .anchor = ui::Anchor::None, .look = CaptionStyle});
    DoorNameBox = add<ui::TextBox>({.name = "DoorNameBox", .parent = DoorsPanel, .text = "", .location = {112, 104},
                                    .size = {104, 32}, .tab = 4, .anchor = ui::Anchor::None, .caption = "label2"},
                                   {.Leave = &Main::DoorNameBox_Leave, .MouseHover = &Main::MouseHover_DoorsPanel,
                                    .MouseLeave = &Main::MouseLeave});
    label1 = add<ui::Label>({.name = "label1", .parent = DoorsPanel, .text = "Door ID:", .location = {8, 152},
                             .size = {88, 32}, .tab = 3, .anchor = ui::Anchor::None, .look = CaptionStyle});
    RemoveAssignmentButton = add<ui::Button>({.name = "RemoveAssignmentButton", .parent = DoorsPanel,
                                              .text = "Remove Assignment", .location = {264, 144}, .size = {112, 32},
                                              .tab = 2, .anchor = ui::Anchor::None},
                                             {.Click = &Main::RemoveAssignmentButton_Click,
                                              .MouseHover = &Main::MouseHover_DoorsPanel,
                                              .MouseLeave = &Main::MouseLeave});
    SystemDoorsBox = add<ui::ComboBox>({.name = "SystemDoorsBox", .parent = DoorsPanel,
                                        .text = "Doors Available in The System", .location = {8, 56},
                                        .size = {208, 21}, .tab = 1, .anchor = ui::Anchor::None,
                                        .items = {"İnek-1", "İnek-2", "Varsel Abi", "Multimedia"}, .sorted = true,
                                        .caption = "DoorsLabel"},
                                       {.SelectedIndexChanged = &Main::SystemDoorsBox_SelectedIndexChanged,
                                        .MouseHover = &Main::MouseHover_DoorsPanel, .MouseLeave = &Main::MouseLeave});
    DoorsLabel = add<ui::Label>({.name = "DoorsLabel", .parent = DoorsPanel, .text = "Doors", .location = {8, 8},
                                 .size = {400, 24}, .tab = 0, .anchor = ui::Anchor::None, .look = HeadingStyle});
}

// The enabled state of DoorIDBox stands for the whole group of door controls.
void Main::SetDoorsPanel(int SelectedIndex)
{
    const auto setDoorControlsEnabled = [this](bool enabled) {
        for (QWidget* control : std::initializer_list<QWidget*>{DoorIDBox, DoorInfoBox, DoorNameBox, StateToggle,
                                                                FireAlarmToggle, TheftAlarmToggle})
            control->setEnabled(enabled);
    };
    if (SelectedIndex == -1)
        setDoorControlsEnabled(false);
    else if (!DoorIDBox->isEnabled())
        setDoorControlsEnabled(true);
}

void Main::SystemDoorsBox_SelectedIndexChanged()
{
    SetDoorsPanel(SystemDoorsBox->selectedIndex());
}

void Main::StateToggle_Click()
{
    const QString state = StateToggle->text();
    if (state == "OPENED")
        StateToggle->setText("CLOSED");
    else if (state == "CLOSED")
        StateToggle->setText("PERMISSIVE");
    else if (state == "PERMISSIVE")
        StateToggle->setText("OPENED");
}

void Main::FireAlarmToggle_Click()
{
    FireAlarmToggle->setText(FireAlarmToggle->text() == "OPEN" ? "CLOSE" : "OPEN");
}

void Main::TheftAlarmToggle_Click()
{
    TheftAlarmToggle->setText(TheftAlarmToggle->text() == "OPEN" ? "CLOSE" : "OPEN");
}

// Door names and notes are not stored, and assignments are not recorded: these
// events are wired so that the panel has its full set of handlers.
void Main::DoorNameBox_Leave() {}

void Main::DoorInfoBox_Leave() {}

void Main::RemoveAssignmentButton_Click() {}

void Main::MouseHover_DoorsPanel(QObject* sender)
{
    ui::showHelp(*StatusBar, DoorsPanelHelp(*sender));
}

QString Main::DoorsPanelHelp(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{SystemDoorsBox, "Click arrow to list the available doors in the system"},
                         {DoorIDBox, "This number represents the identification number of this door"},
                         {DoorInfoBox, "Change text to take notes about this door's behavior"},
                         {DoorNameBox, "Change the text to define the name of this door"},
                         {StateToggle, "Click this button to change the working state of this door"},
                         {FireAlarmToggle, "Click this button to change the fire alarm behavior of this door"},
                         {TheftAlarmToggle, "Click this button to change the theft alarm behavior of this door"},
                         {AssignedTablesBox, "Click arrow to list the assigned permission tables"},
                         {RemoveAssignmentButton, "Click this button to remove the assignment listed above"},
                         {RemStorage, "This label represents the remaining storage capacity left in the door's local archives"}});
}

}  // namespace Kordex
