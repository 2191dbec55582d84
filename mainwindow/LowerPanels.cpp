#include "mainwindow/Main.h"
#include "mainwindow/MainLooks.h"

#include "dialogs/ChangePasswordForm.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UpdateScreen.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "ui/Behaviours.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Validation.h"

#include <memory>

namespace Kordex {

using MainLooks::HeadingStyle;

void Main::InitializeUsersPanel()
{
    DeleteUserButton = add<ui::Button>({.name = "DeleteUserButton", .parent = panel2, .text = "Delete  Users",
                                        .location = {8, 168}, .size = {208, 40}, .tab = 3,
                                        .anchor = ui::Anchor::None},
                                       {.Click = &Main::DeleteUserButton_Click,
                                        .MouseHover = &Main::MouseHover_UsersPanel, .MouseLeave = &Main::MouseLeave});
    EditUserButton = add<ui::Button>({.name = "EditUserButton", .parent = panel2, .text = "Edit User",
                                      .location = {8, 112}, .size = {208, 40}, .tab = 2, .anchor = ui::Anchor::None},
                                     {.Click = &Main::EditUserButton_Click, .MouseHover = &Main::MouseHover_UsersPanel,
                                      .MouseLeave = &Main::MouseLeave});
    AddUserButton = add<ui::Button>({.name = "AddUserButton", .parent = panel2, .text = "Create User",
                                     .location = {8, 56}, .size = {208, 40}, .tab = 1, .anchor = ui::Anchor::None},
                                    {.Click = &Main::AddUserButton_Click, .MouseHover = &Main::MouseHover_UsersPanel,
                                     .MouseLeave = &Main::MouseLeave});
    label13 = add<ui::Label>({.name = "label13", .parent = panel2, .text = "Users", .location = {8, 8},
                              .size = {208, 24}, .tab = 0, .anchor = ui::Anchor::None, .look = HeadingStyle});
}

void Main::InitializeProjectArchivesPanel()
{
    UpdateArchivesButton = add<ui::Button>({.name = "UpdateArchivesButton", .parent = panel3,
                                            .text = "Update Archives", .location = {288, 56}, .size = {118, 48},
                                            .tab = 4, .anchor = ui::Anchor::None},
                                           {.Click = &Main::UpdateArchivesButton_Click,
                                            .MouseHover = &Main::MouseHover_ProjectArchivesPanel,
                                            .MouseLeave = &Main::MouseLeave});
    ClearArchivesButton = add<ui::Button>({.name = "ClearArchivesButton", .parent = panel3, .text = "Clear Archives",
                                           .location = {144, 56}, .size = {128, 48}, .tab = 3,
                                           .anchor = ui::Anchor::None},
                                          {.Click = &Main::ClearArchivesButton_Click,
                                           .MouseHover = &Main::MouseHover_ProjectArchivesPanel,
                                           .MouseLeave = &Main::MouseLeave});
    QueryArchivesButton = add<ui::Button>({.name = "QueryArchivesButton", .parent = panel3, .text = "Query Archives",
                                           .location = {8, 56}, .size = {118, 48}, .tab = 2,
                                           .anchor = ui::Anchor::None},
                                          {.Click = &Main::QueryArchivesButton_Click,
                                           .MouseHover = &Main::MouseHover_ProjectArchivesPanel,
                                           .MouseLeave = &Main::MouseLeave});
    label14 = add<ui::Label>({.name = "label14", .parent = panel3, .text = "Project Archives", .location = {8, 8},
                              .size = {400, 24}, .tab = 1, .anchor = ui::Anchor::None, .look = HeadingStyle});
}

void Main::InitializeProjectPanel()
{
    ChangePasswordButton = add<ui::Button>({.name = "ChangePasswordButton", .parent = panel4,
                                            .text = "Change Administrator Password", .location = {8, 112},
                                            .size = {184, 40}, .tab = 3, .anchor = ui::Anchor::None},
                                           {.Click = &Main::ChangePasswordButton_Click,
                                            .MouseHover = &Main::MouseHover_ProjectPanel,
                                            .MouseLeave = &Main::MouseLeave});
    LoadProjectButton = add<ui::Button>({.name = "LoadProjectButton", .parent = panel4, .text = "LOAD",
                                         .location = {8, 56}, .size = {184, 40}, .tab = 2,
                                         .anchor = ui::Anchor::None},
                                        {.Click = &Main::LoadProjectButton_Click,
                                         .MouseHover = &Main::MouseHover_ProjectPanel,
                                         .MouseLeave = &Main::MouseLeave});
    label15 = add<ui::Label>({.name = "label15", .parent = panel4, .text = "Project", .location = {8, 8},
                              .size = {184, 24}, .tab = 1, .anchor = ui::Anchor::None, .look = HeadingStyle});
}

void Main::AddUserButton_Click()
{
    UserForm dialog("Create");
    dialog.ShowDialog(this);
}

// The editor opens only for a card ID that the fetch dialog confirmed, and
// gets that ID to open the user with.
void Main::EditUserButton_Click()
{
    GetUserForm fetch;
    if (fetch.ShowDialog(this) != ui::DialogResult::OK)
        return;
    UserForm editor("Edit", fetch.ConfirmedCardID());
    editor.ShowDialog(this);
}

void Main::DeleteUserButton_Click()
{
    UserQueryForm dialog("Delete");
    dialog.ShowDialog(this);
}

void Main::QueryArchivesButton_Click()
{
    UserActivityQueryForm dialog("Query");
    dialog.ShowDialog(this);
}

void Main::ClearArchivesButton_Click()
{
    UserActivityQueryForm dialog("Clear");
    dialog.ShowDialog(this);
}

// The update screen does its whole work while it opens and closes itself.
void Main::UpdateArchivesButton_Click()
{
    if (ui::confirmed("Are you sure that you want to update project archives?", "Update Archives"))
        ui::showModeless(std::make_unique<UpdateScreen>());
}

// Loading the project to the doors is confirmed but not carried out here.
void Main::LoadProjectButton_Click()
{
    ui::confirmed("Are you sure that you want to perform this operation?", "Project Loading");
}

// Owned by whichever window is active, which is this one.
void Main::ChangePasswordButton_Click()
{
    ChangePasswordForm dialog;
    dialog.ShowDialog();
}

void Main::MouseHover_UsersPanel(QObject* sender)
{
    ui::showHelp(*StatusBar, UsersPanelHelp(*sender));
}

QString Main::UsersPanelHelp(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{AddUserButton, "Click this button to add users to the user arhives"},
                         {DeleteUserButton, "Click this button to delete users from the user archives"},
                         {EditUserButton, "Click this button to edit the attributes of a specific user in the user archives"}});
}

void Main::MouseHover_ProjectArchivesPanel(QObject* sender)
{
    ui::showHelp(*StatusBar, ProjectArchivesPanelHelp(*sender));
}

QString Main::ProjectArchivesPanelHelp(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{QueryArchivesButton, "Click this button to query user activity archives and prepare reports"},
                         {ClearArchivesButton, "Click this button to clear stored user activities"},
                         {UpdateArchivesButton, "Click this button to fetch user activities stored at the local archives"}});
}

void Main::MouseHover_ProjectPanel(QObject* sender)
{
    ui::showHelp(*StatusBar, ProjectPanelHelp(*sender));
}

QString Main::ProjectPanelHelp(const QObject& control) const
{
    return ui::helpFrom(control,
                        {{LoadProjectButton, "Click this button to load the changes you have made to the doors"},
                         {ChangePasswordButton, "Click this button to change the administrator password"}});
}

}  // namespace Kordex
