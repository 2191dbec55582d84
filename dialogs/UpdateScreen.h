#pragma once

#include "ui/Form.h"

namespace Kordex {

namespace ui {
class Label;
class ProgressBar;
}  // namespace ui

// The window that updates the project archives from the doors and tells how
// it ended. It does its whole work while loading and closes itself.
class UpdateScreen : public ui::Form<UpdateScreen> {
public:
    UpdateScreen();

private:
    void InitializeComponent();
    void UpdateScreen_Load();

    // Fetches the activities stored at the doors' local archives; true on
    // success. Virtual so that a failing update can be exercised.
    virtual bool UpdateArchives();

    ui::Label* label1 = nullptr;
    ui::ProgressBar* UpdateProgress = nullptr;
};

}  // namespace Kordex
