#include "mainwindow/Main.h"
#include "mainwindow/MainLooks.h"

#include "dialogs/CreateGroup.h"
#include "dialogs/UserQueryForm.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Label.h"
#include "ui/MessageBox.h"
#include "ui/Panel.h"
#include "ui/TextBox.h"

namespace Kordex {

using MainLooks::CaptionStyle;
using MainLooks::HeadingStyle;

void Main::InitializePermissionGroupsPanel()
{
    const ui::Events<Main> helped = {.MouseHover = &Main::MouseHover_PGroupsPanel, .MouseLeave = &Main::MouseLeave};

    GroupInfoBox = add<ui::TextBox>({.name = "GroupInfoBox", .parent = panel1, .text = "", .location = {16, 264},
                                     .size = {208, 104}, .tab = 18, .anchor = ui::Anchor::None, .multiline = true,
                                     .caption = "label12"},
                                    helped);
    label12 = add<ui::Label>({.name = "label12", .parent = panel1, .text = "Group Information:",
                              .location = {16, 232}, .size = {208, 24}, .tab = 17, .anchor = ui::Anchor::None,
                              .look = CaptionStyle});
    label11 = add<ui::Label>({.name = "label11", .parent = panel1, .text = "Name:", .location = {16, 184},
                              .size = {88, 32}, .tab = 10, .anchor = ui::Anchor::None, .look = CaptionStyle});
    GroupNameBox = add<ui::TextBox>({.name = "GroupNameBox", .parent = panel1, .text = "", .location = {120, 184},
                                     .size = {104, 32}, .tab = 9, .anchor = ui::Anchor::None, .caption = "label11"},
                                    helped);
    RemoveUsersFromGroupButton = add<ui::Button>({.name = "RemoveUsersFromGroupButton", .parent = panel1,
                                                  .text = "Remove Users From Group", .location = {344, 128},
                                                  .size = {90, 40}, .tab = 8, .anchor = ui::Anchor::None},
                                                 {.Click = &Main::RemoveUsersFromGroupButton_Click,
                                                  .MouseHover = &Main::MouseHover_PGroupsPanel,
                                                  .MouseLeave = &Main::MouseLeave});
    AddUsersToGroupButton = add<ui::Button>({.name = "AddUsersToGroupButton", .parent = panel1,
                                             .text = "Add Users To Group", .location = {240, 128}, .size = {90, 40},
                                             .tab = 7, .anchor = ui::Anchor::None},
                                            {.Click = &Main::AddUsersToGroupButton_Click,
                                             .MouseHover = &Main::MouseHover_PGroupsPanel,
                                             .MouseLeave = &Main::MouseLeave});
    RemoveGroupButton = add<ui::Button>({.name = "RemoveGroupButton", .parent = panel1, .text = "Remove Group",
                                         .location = {128, 128}, .size = {96, 40}, .tab = 6,
                                         .anchor = ui::Anchor::None},
                                        {.Click = &Main::RemoveGroupButton_Click,
                                         .MouseHover = &Main::MouseHover_PGroupsPanel,
                                         .MouseLeave = &Main::MouseLeave});
    CreateGroupButton = add<ui::Button>({.name = "CreateGroupButton", .parent = panel1, .text = "Create Group",
                                         .location = {16, 128}, .size = {96, 40}, .tab = 5,
                                         .anchor = ui::Anchor::None},
                                        {.Click = &Main::CreateGroupButton_Click,
                                         .MouseHover = &Main::MouseHover_PGroupsPanel,
                                         .MouseLeave = &Main::MouseLeave});
    AssignButton = add<ui::Button>({.name = "AssignButton", .parent = panel1, .text = "Assign",
                                    .location = {304, 64}, .size = {128, 40}, .tab = 4, .anchor = ui::Anchor::None},
                                   {.Click = &Main::AssignButton_Click, .MouseHover = &Main::MouseHover_PGroupsPanel,
                                    .MouseLeave = &Main::MouseLeave});
    AvailableDoorsBox = add<ui::ComboBox>({.name = "AvailableDoorsBox", .parent = panel1,
                                           .text = "Doors Available in The System", .location = {16, 88},
                                           .size = {256, 21}, .tab = 3, .anchor = ui::Anchor::None,
                                           .items = {"İnek-1", "İnek-2", "Varsel Abi", "Multimedia"},
                                           .caption = "AvailableDoorsBox"},
                                          helped);
    PGroupsBox = add<ui::ComboBox>({.name = "PGroupsBox", .parent = panel1, .text = "List of Permission Groups",
                                    .location = {16, 56}, .size = {256, 21}, .tab = 2, .anchor = ui::Anchor::None,
                                    .items = {"1.Sınflar", "2.Sınıflar", "3.Sınıflar", "4.Sınıflar"},
                                    .caption = "label7"},
                                   {.SelectedIndexChanged = &Main::PGroupsBox_SelectedIndexChanged,
                                    .MouseHover = &Main::MouseHover_PGroupsPanel, .MouseLeave = &Main::MouseLeave});
    label7 = add<ui::Label>({.name = "label7", .parent = panel1, .text = "Permission Groups", .location = {16, 8},
                             .size = {416, 24}, .tab = 1, .anchor = ui::Anchor::None, .look = HeadingStyle});
}

// The enabled state of GroupInfoBox stands for the whole group of group controls.
void Main::SetPermissionGroupsPanel(int SelectedIndex)
{
    const auto setGroupControlsEnabled = [this](bool enabled) {
        for (QWidget* control : std::initializer_list<QWidget*>{AddUsersToGroupButton, RemoveUsersFromGroupButton,
                                                                GroupNameBox, GroupInfoBox, RemoveGroupButton})
            control->setEnabled(enabled);
    };
    if (SelectedIndex == -1)
        setGroupControlsEnabled(false);
    else if (!GroupInfoBox->isEnabled())
        setGroupControlsEnabled(true);
}

void Main::PGroupsBox_SelectedIndexChanged()
{
    SetPermissionGroupsPanel(PGroupsBox->selectedIndex());
}

void Main::AssignButton_Click()
{
    SetDoorsPanel(SystemDoorsBox->selectedIndex());
}

void Main::CreateGroupButton_Click()
{
    CreateGroup dialog;
    dialog.ShowDialog(this);
}

// Nothing is removed: the group is stepped away from and back to, which runs
// the enabling rule for each step.
void Main::RemoveGroupButton_Click()
{
    const QString question =
        "Do you really want to remove the permission group named " + GroupNameBox->text() + "and all its assignmnets?";
    if (ui::MessageBox::Show(question, "Warning", ui::MessageBoxButtons::YesNo, ui::MessageBoxIcon::Warning)
        != ui::DialogResult::Yes)
        return;
    const int k = PGroupsBox->selectedIndex();
    // With no group selected there is no entry to step back from.
    if (k != -1) {
        PGroupsBox->setSelectedIndex(k - 1);
        PGroupsBox->setSelectedIndex(k);
    }
    SetPermissionGroupsPanel(PGroupsBox->selectedIndex());
}

void Main::AddUsersToGroupButton_Click()
{
    UserQueryForm dialog("Add");
    dialog.ShowDialog(this);
}

void Main::RemoveUsersFromGroupButton_Click()
{
    UserQueryForm dialog("Remove");
    dialog.ShowDialog(this);
}

void Main::MouseHover_PGroupsPanel(QObject* sender)
{
    ui::showHelp(*StatusBar, PGroupsPanelHelp(*sender));
}

QString Main::PGroupsPanelHelp(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{GroupInfoBox, "Change the text to take notes about this permission group"},
                         {GroupNameBox, "Change the text to define the name of this permission group"},
                         {PGroupsBox, "Click arrow to list the permission groups"},
                         {AvailableDoorsBox, "Click arrow to list the available doors in the system"},
                         {AssignButton, "Click this button to assign the selected permission group to selected door listed above"},
                         {CreateGroupButton, "Click this button to create a new permission group"},
                         {RemoveGroupButton, "Click this button to delete the selected permission group"},
                         {AddUsersToGroupButton, "Click this button to add users to the selected permission group"},
                         {RemoveUsersFromGroupButton, "Click this button to remove users from the selected permission group"}});
}

}  // namespace Kordex
