#include "dialogs/CreateGroup.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

namespace Kordex {

namespace {

const ui::Look Heading = {.back = ui::SystemColor::ControlDarkDark,
                          .fore = ui::SystemColor::ControlLightLight,
                          .font = {"Trebuchet MS", 14.25, ui::Regular},
                          .align = ui::Align::MiddleLeft};

const ui::Look FieldCaption = {.back = ui::SystemColor::ControlDarkDark,
                               .fore = ui::SystemColor::ControlLightLight,
                               .font = {"Trebuchet MS", 12, ui::Underline},
                               .align = ui::Align::MiddleLeft};

}  // namespace

CreateGroup::CreateGroup()
{
    InitializeComponent();
}

void CreateGroup::InitializeComponent()
{
    CancelButton = add<ui::Button>({.name = "CancelButton", .text = "Cancel", .location = {160, 264},
                                    .size = {104, 32}, .tab = 25},
                                   {.Click = &CreateGroup::CancelButton_Click});
    CreateButton = add<ui::Button>({.name = "CreateButton", .text = "Create", .location = {32, 264},
                                    .size = {104, 32}, .tab = 24},
                                   {.Click = &CreateGroup::CreateButton_Click});
    label1 = add<ui::Label>({.name = "label1", .text = "New Group Information:", .location = {32, 16},
                             .size = {232, 32}, .tab = 23, .anchor = ui::Anchor::None, .look = Heading});
    GroupInfoBox = add<ui::TextBox>({.name = "GroupInfoBox", .text = "", .location = {32, 152},
                                     .size = {232, 88}, .tab = 22, .anchor = ui::Anchor::None,
                                     .multiline = true, .caption = "label12"});
    label12 = add<ui::Label>({.name = "label12", .text = "Group Information:", .location = {32, 104},
                              .size = {232, 32}, .tab = 21, .anchor = ui::Anchor::None,
                              .look = FieldCaption});
    label11 = add<ui::Label>({.name = "label11", .text = "Name:", .location = {32, 56}, .size = {80, 32},
                              .tab = 20, .anchor = ui::Anchor::None, .look = FieldCaption});
    GroupNameBox = add<ui::TextBox>({.name = "GroupNameBox", .text = "", .location = {128, 56},
                                     .size = {136, 32}, .tab = 19, .anchor = ui::Anchor::None, .caption = "label11"});
    configure({.name = "CreateGroup", .text = "Permission Groups - Create Group", .clientSize = {288, 341}});
}

bool CreateGroup::InputValidation()
{
    ui::ValidationReport report;
    report.check(GroupNameBox->text().isEmpty(), "Name property is empty.\n");
    return report.Show();
}

void CreateGroup::CreateButton_Click()
{
    if (!InputValidation()
        && ui::confirmed("Are you sure that you want to create this permission group?", "Confirmation"))
        CloseWith(ui::DialogResult::OK);
}

void CreateGroup::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

}  // namespace Kordex
