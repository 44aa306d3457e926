// The details of one account as a command gives them, and how they are typed into the
// accounts page: each given field goes into its control, the others stay as shown.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/user_account.h"

namespace tovik::script {

class SiteEdit;

struct AccountFields {
  std::optional<std::string> full_name, password, mail_store, notify_name, forward_to, print_queue;
  std::optional<bool> enabled, user_update, notify, forward, keep_copy;
};

// Types the given fields into the details of the account shown on the page.
void TypeAccountFields(tovik::CPropPageAccounts& page, const AccountFields& fields);

// The text fields by the names messages give them ("full name", "mail store", ...).
std::vector<std::pair<const char*, const std::optional<std::string>*>> TextFields(
    const AccountFields& fields);

// "Mailbox Directory Refused" when the mail store given is no plain directory name.
bool MailStoreRefused(const std::string& login, const AccountFields& fields, std::string& title,
                      std::string& text);


// The row of the account named `login` (without regard to case); -1 when none.
int FindAccountRow(const tovik::CPropPageAccounts& page, const std::string& login);

// Selects the row as a click on it does: the details show that account.
void ClickAccountRow(tovik::CPropPageAccounts& page, int row);

// Every field the page shows of an account, as `user list --json` and export give it;
// `password_stored` (export only) goes after the mail store.
nlohmann::ordered_json AccountJson(const tovik::UserAccount& account,
                                   const std::string* password_stored = nullptr);

}  // namespace tovik::script
