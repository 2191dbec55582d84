#pragma once

#include "ui/Form.h"

namespace Kordex {

namespace ui {
class Button;
class ComboBox;
class Label;
class Panel;
class TextBox;
class Timer;
}  // namespace ui

// The main window: the title, the five panels (doors, permission groups,
// users, project archives, project) and the status line. Its controls are the
// whole of its state; every dialog it opens is a new one, dropped on closing.
class Main : public ui::Form<Main> {
public:
    Main();

    QString helpFor(const QObject& control) const override;

private:
    void InitializeComponent();
    void InitializeDoorsPanel();
    void InitializePermissionGroupsPanel();
    void InitializeUsersPanel();
    void InitializeProjectArchivesPanel();
    void InitializeProjectPanel();

    // Frame
    void Main_Load();
    void StatusTimer_Tick();
    void MouseLeave();

    // Doors panel
    void SetDoorsPanel(int SelectedIndex);
    void SystemDoorsBox_SelectedIndexChanged();
    void StateToggle_Click();
    void FireAlarmToggle_Click();
    void TheftAlarmToggle_Click();
    void DoorNameBox_Leave();
    void DoorInfoBox_Leave();
    void RemoveAssignmentButton_Click();
    void MouseHover_DoorsPanel(QObject* sender);
    QString DoorsPanelHelp(const QObject& control) const;

    // Permission groups panel
    void SetPermissionGroupsPanel(int SelectedIndex);
    void PGroupsBox_SelectedIndexChanged();
    void AssignButton_Click();
    void CreateGroupButton_Click();
    void RemoveGroupButton_Click();
    void AddUsersToGroupButton_Click();
    void RemoveUsersFromGroupButton_Click();
    void MouseHover_PGroupsPanel(QObject* sender);
    QString PGroupsPanelHelp(const QObject& control) const;

    // Users panel
    void AddUserButton_Click();
    void EditUserButton_Click();
    void DeleteUserButton_Click();
    void MouseHover_UsersPanel(QObject* sender);
    QString UsersPanelHelp(const QObject& control) const;

    // Project archives panel
    void QueryArchivesButton_Click();
    void ClearArchivesButton_Click();
    void UpdateArchivesButton_Click();
    void MouseHover_ProjectArchivesPanel(QObject* sender);
    QString ProjectArchivesPanelHelp(const QObject& control) const;

    // Project panel
    void LoadProjectButton_Click();
    void ChangePasswordButton_Click();
    void MouseHover_ProjectPanel(QObject* sender);
    QString ProjectPanelHelp(const QObject& control) const;

    // Frame
    ui::Panel* panel4 = nullptr;
    ui::Panel* panel3 = nullptr;
    ui::Panel* panel2 = nullptr;
    ui::Panel* panel1 = nullptr;
    ui::Label* StatusBar = nullptr;
    ui::Panel* DoorsPanel = nullptr;
    ui::Label* Title = nullptr;
    ui::Timer* StatusTimer = nullptr;

    // Doors panel
    ui::Label* RemStorage = nullptr;
    ui::Label* label9 = nullptr;
    ui::Label* label8 = nullptr;
    ui::TextBox* DoorInfoBox = nullptr;
    ui::ComboBox* AssignedTablesBox = nullptr;
    ui::Label* label6 = nullptr;
    ui::Button* TheftAlarmToggle = nullptr;
    ui::Button* FireAlarmToggle = nullptr;
    ui::Label* label5 = nullptr;
    ui::Label* label4 = nullptr;
    ui::Button* StateToggle = nullptr;
    ui::Label* label3 = nullptr;
    ui::TextBox* DoorIDBox = nullptr;
    ui::Label* label2 = nullptr;
    ui::TextBox* DoorNameBox = nullptr;
    ui::Label* label1 = nullptr;
    ui::Button* RemoveAssignmentButton = nullptr;
    ui::ComboBox* SystemDoorsBox = nullptr;
    ui::Label* DoorsLabel = nullptr;

    // Permission groups panel
    ui::TextBox* GroupInfoBox = nullptr;
    ui::Label* label12 = nullptr;
    ui::Label* label11 = nullptr;
    ui::TextBox* GroupNameBox = nullptr;
    ui::Button* RemoveUsersFromGroupButton = nullptr;
    ui::Button* AddUsersToGroupButton = nullptr;
    ui::Button* RemoveGroupButton = nullptr;
    ui::Button* CreateGroupButton = nullptr;
    ui::Button* AssignButton = nullptr;
    ui::ComboBox* AvailableDoorsBox = nullptr;
    ui::ComboBox* PGroupsBox = nullptr;
    ui::Label* label7 = nullptr;

    // Users panel
    ui::Button* DeleteUserButton = nullptr;
    ui::Button* EditUserButton = nullptr;
    ui::Button* AddUserButton = nullptr;
    ui::Label* label13 = nullptr;

    // Project archives panel
    ui::Button* UpdateArchivesButton = nullptr;
    ui::Button* ClearArchivesButton = nullptr;
    ui::Button* QueryArchivesButton = nullptr;
    ui::Label* label14 = nullptr;

    // Project panel
    ui::Button* ChangePasswordButton = nullptr;
    ui::Button* LoadProjectButton = nullptr;
    ui::Label* label15 = nullptr;
};

}  // namespace Kordex
