#pragma once

// Every window of the program, each once, with how a test makes it and how a
// user reaches it. The tests that visit every window iterate this list, and
// WindowListTest fails when a form of the source tree, a screenshot or the
// README's picture of a window is missing from it.

#include "app/PasswordForm.h"
#include "dialogs/ChangePasswordForm.h"
#include "dialogs/CreateGroup.h"
#include "dialogs/GetUserForm.h"
#include "dialogs/UpdateScreen.h"
#include "dialogs/UserActivityQueryForm.h"
#include "dialogs/UserForm.h"
#include "dialogs/UserQueryForm.h"
#include "mainwindow/Main.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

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

enum class Reached {
    AtStart,        // the login
    AfterLogin,     // the main window
    ByButton,       // a button of the main window opens it
    ThroughFetch,   // the fetch dialog's Yes opens it
    AfterQuestion,  // a button of the main window asks first; it never shows, only its report
};

struct Window {
    const char* form;     // its class
    const char* picture;  // docs/screenshots/<picture>.png
    const char* caption;
    Reached reached;
    const char* button;  // the main window's button that opens it, or ""
    std::function<std::unique_ptr<ui::FormBase>()> make;
};

inline const std::vector<Window>& everyWindow()
{
    static const std::vector<Window> windows = {
        {"PasswordForm", "login", "Kordex - Authentication", Reached::AtStart, "", opener<PasswordForm>()},
        {"Main", "main", "Trevanix - Kordex", Reached::AfterLogin, "", opener<Main>()},
        {"CreateGroup", "create-group", "Permission Groups - Create Group", Reached::ByButton, "CreateGroupButton",
         opener<CreateGroup>()},
        {"UserQueryForm", "add-users-to-group", "Permission Groups - Add User to Group", Reached::ByButton,
         "AddUsersToGroupButton", opener<UserQueryForm>("Add")},
        {"UserQueryForm", "remove-users-from-group", "Permission Groups - Remove Users from Group", Reached::ByButton,
         "RemoveUsersFromGroupButton", opener<UserQueryForm>("Remove")},
        {"UserForm", "create-user", "Users - Add a New User to the System", Reached::ByButton, "AddUserButton",
         opener<UserForm>("Create")},
        {"GetUserForm", "fetch-user", "Users - Fetch User ", Reached::ByButton, "EditUserButton",
         opener<GetUserForm>()},
        {"UserForm", "edit-user", "Users - Edit a Existing User in the System", Reached::ThroughFetch, "",
         opener<UserForm>("Edit")},
        {"UserQueryForm", "delete-users", "Users - Delete Users from the System", Reached::ByButton,
         "DeleteUserButton", opener<UserQueryForm>("Delete")},
        {"UserActivityQueryForm", "query-archives", "Project Archives - User Activity Query", Reached::ByButton,
         "QueryArchivesButton", opener<UserActivityQueryForm>("Query")},
        {"UserActivityQueryForm", "clear-archives", "Project Archives - Clear User Activity Archives",
         Reached::ByButton, "ClearArchivesButton", opener<UserActivityQueryForm>("Clear")},
        {"UpdateScreen", "update-archives-result", "Kordex - Archive Update", Reached::AfterQuestion,
         "UpdateArchivesButton", opener<UpdateScreen>()},
        {"ChangePasswordForm", "change-password", "Project - Password Change", Reached::ByButton,
         "ChangePasswordButton", opener<ChangePasswordForm>()},
    };
    return windows;
}

// The entry of a table keyed by picture that a test keeps for each window;
// fails the test for a window the table lacks, so a new window is not
// passed over in silence.
template <class Table>
const typename Table::mapped_type* entryFor(const Table& table, const Window& window)
{
    const auto entry = table.find(window.picture);
    if (entry == table.end()) {
        ADD_FAILURE() << "no entry for the window " << window.picture;
        return nullptr;
    }
    return &entry->second;
}

}  // namespace Kordex::test
