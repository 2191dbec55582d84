#include "dialogs/UpdateScreen.h"

#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/MessageBox.h"
#include "ui/ProgressBar.h"

namespace Kordex {

UpdateScreen::UpdateScreen()
{
    InitializeComponent();
}

void UpdateScreen::InitializeComponent()
{
    label1 = add<ui::Label>({.name = "label1", .text = "Updating Project Archives", .location = {16, 8},
                             .size = {328, 32}, .tab = 1, .look = ui::DialogHeading});
    UpdateProgress = add<ui::ProgressBar>({.name = "UpdateProgress", .location = {16, 56}, .size = {328, 23},
                                           .tab = 0, .value = 40});
    configure({.name = "UpdateScreen",
               .text = "Kordex - Archive Update",
               .clientSize = {362, 111},
               .formBorderStyle = ui::FormBorderStyle::FixedDialog,
               .maximizeBox = false},
              &UpdateScreen::UpdateScreen_Load);
}

void UpdateScreen::UpdateScreen_Load()
{
    if (UpdateArchives())
        ui::MessageBox::Show("Project Archives updated successfully", "Update Archives", ui::MessageBoxButtons::OK,
                             ui::MessageBoxIcon::Information);
    else
        ui::MessageBox::Show("There was an error occured during the update of project archives.Try again later.",
                             "Update Archives", ui::MessageBoxButtons::OK, ui::MessageBoxIcon::Error);
    Close();
}

bool UpdateScreen::UpdateArchives()
{
    // The installation has no connection to the doors yet, so there is
    // nothing to fetch and the update always succeeds.
    return true;
}

}  // namespace Kordex
