#pragma once

#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "ui/Form.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kordex::test {

// Makes a new form of kind F with the given constructor arguments.
template <class F, class... Args>
std::function<std::unique_ptr<ui::FormBase>()> opener(Args... args)
{
    return [=] { return std::make_unique<F>(args...); };
}

// A window with password boxes, and the names of its boxes.
struct PasswordCase {
    const char* title;
    std::function<std::unique_ptr<ui::FormBase>()> open;
    std::vector<const char*> boxes;
};

// Every password box of the program: the login's and the password change's.
inline std::vector<PasswordCase> PasswordBoxes()
{
    return {
        {"login", opener<PasswordForm>(), {"PasswordBox"}},
        {"change password", opener<ChangePasswordForm>(),
         {"CurrentPasswordBox", "NewPasswordBox", "NewPasswordConfirmationBox"}},
    };
}

}  // namespace Kordex::test
