// The accounts page's fields, once: their key in the configuration document and in
// `user list --json`, their flag of `user add` and `user set`, the control they are typed
// into and the member of the account that holds them. Every front end (export, import,
// the list, the flags, the completion and the manual's lists) walks these rows.
#pragma once

#include <array>
#include <iterator>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/user_account.h"
#include "admin/script/locale_text.h"

namespace tovik::script {

enum class AccountFieldKind {
  kText,      // an edit field
  kFlag,      // a check box: true/false in the document, yes/no on the command line
  kPassword,  // the password: plain, or (document only) "password_stored"
};

struct AccountField {
  const char* key;   // document, `user list --json`
  const char* flag;  // `user add`, `user set`
  const char* what;  // how messages name it
  int control;
  AccountFieldKind kind;
  std::string tovik::UserAccount::* text = nullptr;  // kText, kPassword
  bool tovik::UserAccount::* check = nullptr;        // kFlag
  size_t limit = SIZE_MAX;                           // what Set keeps of a text
  bool listed = true;  // in `user list` (and export, but for the password's stored form)
};

namespace account_rows {
using A = tovik::UserAccount;
using P = tovik::CPropPageAccounts;
using K = AccountFieldKind;
// In the order of the document, of `user list` and of the help's list of fields.
inline constexpr AccountField kRows[] = {
    {"full_name", "--full-name", "full name", P::kIdFullName, K::kText, &A::full_name, nullptr,
     P::kShortTextLimit},
    {"mail_store", "--mail-store", "mail store", P::kIdMailStore, K::kText, &A::mailbox_directory,
     nullptr, P::kShortTextLimit},
    {"password", "--password", "password", P::kIdPassword, K::kPassword, &A::password, nullptr,
     P::kShortTextLimit, false},
    {"enabled", "--enabled", "enabled", P::kIdEnabled, K::kFlag, nullptr, &A::enabled},
    {"user_update", "--user-update", "user update", P::kIdUserUpdate, K::kFlag, nullptr,
     &A::remote_update},
    {"notify", "--notify", "notify", P::kIdNetNotify, K::kFlag, nullptr, &A::network_notify},
    {"notify_name", "--notify-name", "notify name", P::kIdNotifyName, K::kText, &A::notify_name,
     nullptr, P::kTextLimit},
    {"forward", "--forward", "forward", P::kIdForwarding, K::kFlag, nullptr, &A::forwarding},
    {"forward_to", "--forward-to", "forward address", P::kIdForwardTo, K::kText,
     &A::forward_address, nullptr, P::kTextLimit},
    {"keep_copy", "--keep-copy", "keep copy", P::kIdKeepCopy, K::kFlag, nullptr, &A::keep_copy},
    {"print_queue", "--print-queue", "print queue", P::kIdPrintQueue, K::kText, &A::print_queue,
     nullptr, P::kTextLimit},
};
}  // namespace account_rows

inline constexpr std::span<const AccountField> kAccountFields = account_rows::kRows;
inline constexpr const char* kLoginKey = "login";
inline constexpr const char* kStoredPasswordKey = "password_stored";

// The details of one account as a command or a document gives them, by row: a text
// (kText, kPassword) or a tick (kFlag). A field not given stays as the page shows it.
struct AccountFields {
  std::array<std::optional<std::string>, std::size(account_rows::kRows)> texts;
  std::array<std::optional<bool>, std::size(account_rows::kRows)> flags;

  bool Any() const;
  const std::optional<std::string>& MailStore() const;
  std::optional<std::string>& MailStore();
};

// The row of `key`, -1 when none.
int AccountFieldRow(std::string_view key);

// Types the given fields into the details of the account shown on the page.
void TypeAccountFields(tovik::CPropPageAccounts& page, const AccountFields& fields);

// "Mailbox Directory Refused" when the mail store given is no plain directory name.
bool MailStoreRefused(const std::string& login, const AccountFields& fields, std::string& title,
                      std::string& text);

// The row of the account named `login` (without regard to case); -1 when none.
int FindAccountRow(const tovik::CPropPageAccounts& page, const std::string& login);

// Selects the row as a click on it does: the details show that account.
void ClickAccountRow(tovik::CPropPageAccounts& page, int row);

// Every field the page shows of an account, as `user list --json` and export give it;
// with `password_stored` (export only), the password's stored form after the mail store.
nlohmann::ordered_json AccountJson(const tovik::UserAccount& account,
                                   const std::string* password_stored = nullptr);

// Appends one line of `user list` (without its line end): the listed fields separated
// by tabs, texts in the locale's character set, ticks as yes or no.
void AppendAccountLine(std::string& out, const tovik::UserAccount& account,
                       const LocaleTextWriter& text);

}  // namespace tovik::script
