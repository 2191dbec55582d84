#pragma once

#include "tests/support/Windows.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kordex::test {

// A window with password boxes, and the names of its boxes.
struct PasswordCase {
    const char* title;
    std::function<std::unique_ptr<ui::FormBase>()> open;
    std::vector<const char*> boxes;
};

// Every password box of the program: the login's and the password change's.
inline std::vector<PasswordCase> everyPasswordBox()
{
    return {
        {"login", opener<PasswordForm>(), {"PasswordBox"}},
        {"change password", opener<ChangePasswordForm>(),
         {"CurrentPasswordBox", "NewPasswordBox", "NewPasswordConfirmationBox"}},
    };
}

}  // namespace Kordex::test
