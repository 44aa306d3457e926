// The edits of `user add`, `user set` and `user remove` on the accounts page: each
// checks what it was given, drives the page as a person would and marks it changed.
// False, the refusal printed, when the page or a check refuses.
#pragma once

#include <string>
#include <vector>

#include "admin/script/account_fields.h"
#include "admin/script/site_edit.h"

namespace tovik::script {

inline constexpr const char* kMsgAccountExists = "An account named %1 already exists.";
inline constexpr const char* kMsgNoAccount = "There is no account named %1.";
inline constexpr const char* kMsgEmptyLogin = "The login name is empty.";
inline constexpr const char* kMsgAccountsNotWritable =
    "USERS.DAT was not read whole, so it is not rewritten: the accounts cannot be changed.";

// The page these edits (and `user list`) read and change: the accounts page alone.
PagesUsed AccountPages();

// Add with the login name typed, then the fields, then Set; refused when the new
// account's mailbox could not be made.
bool AddAccount(SiteEdit& site, const std::string& login, const AccountFields& fields);
// The account selected, the fields typed, Set; refused when a new mail store could not
// be made.
bool SetAccount(SiteEdit& site, const std::string& login, const AccountFields& fields);
// The accounts selected together, Remove.
bool RemoveAccounts(SiteEdit& site, const std::vector<std::string>& logins);

}  // namespace tovik::script
