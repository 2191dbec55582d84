#pragma once

#include "ui/Form.h"

namespace Kordex {

namespace ui {
class Button;
class Label;
class TextBox;
}  // namespace ui

// The dialog in which a new permission group gets its name and description.
class CreateGroup : public ui::Form<CreateGroup> {
public:
    CreateGroup();

private:
    void InitializeComponent();
    bool InputValidation();

    void CreateButton_Click();
    void CancelButton_Click();

    ui::Button* CancelButton = nullptr;
    ui::Button* CreateButton = nullptr;
    ui::Label* label1 = nullptr;
    ui::TextBox* GroupInfoBox = nullptr;
    ui::Label* label12 = nullptr;
    ui::Label* label11 = nullptr;
    ui::TextBox* GroupNameBox = nullptr;
};

}  // namespace Kordex
