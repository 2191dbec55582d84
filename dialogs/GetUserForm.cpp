#include "dialogs/GetUserForm.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Looks.h"
#include "ui/TextBox.h"
#include "ui/Validation.h"

namespace Kordex {

GetUserForm::GetUserForm()
{
    InitializeComponent();
}

void GetUserForm::InitializeComponent()
{
    CancelButton = add<ui::Button>({.name = "CancelButton", .text = "Cancel", .location = {232, 112},
                                    .size = {90, 40}, .tab = 125},
                                   {.Click = &GetUserForm::CancelButton_Click});
    ConfirmationButton = add<ui::Button>({.name = "ConfirmationButton", .text = "Fetch", .location = {119, 112},
                                          .size = {90, 40}, .tab = 124},
                                         {.Click = &GetUserForm::ConfirmationButton_Click});
    label1 = add<ui::Label>({.name = "label1", .text = "Enter the ID of the User to Edit:", .location = {24, 16},
                             .size = {400, 32}, .tab = 123, .anchor = ui::Anchor::Left, .look = ui::DialogHeading});
    CardIDBox = add<ui::TextBox>({.name = "CardIDBox", .text = "", .location = {232, 64}, .size = {192, 31},
                                  .tab = 122, .anchor = ui::Anchor::Left, .look = ui::EntryFont, .caption = "label4"});
    label4 = add<ui::Label>({.name = "label4", .text = "CardID:", .location = {24, 64}, .size = {184, 32},
                             .tab = 121, .anchor = ui::Anchor::Left, .look = ui::FieldCaption});
    configure({.name = "GetUserForm", .text = "Users - Fetch User ", .clientSize = {456, 173}});
}

bool GetUserForm::InputValidation()
{
    ui::ValidationReport report;
    report.check(CardIDBox->text().isEmpty(), "Card ID property is empty although it is obligatory.\n");
    report.check(!ui::isLegitimateNumber(CardIDBox->text()), "Card ID must be a legitimate number\n");
    return report.Show();
}

void GetUserForm::ConfirmationButton_Click()
{
    if (!InputValidation() && ui::confirmed("Are you sure that you want to perform this operation?", "Fetch User")) {
        confirmedCardID_ = CardIDBox->text();
        CloseWith(ui::DialogResult::OK);
    }
}

void GetUserForm::CancelButton_Click()
{
    CloseWith(ui::DialogResult::Cancel);
}

}  // namespace Kordex
