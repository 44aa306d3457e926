/*
 * Drives the Accounts page for the command line by acting as its user: it types into fields,
 * clicks boxes and selects rows instead of changing accounts directly. Two checks look at the
 * given values without touching a page, one for line breaks and one for the mail store name. A
 * field left unset in AccountFields is passed over throughout.
 */
#include "apps/tovikctl/account_fields.h"

#include <algorithm>

#include "admin/accounts/file_warnings.h"
#include "admin/accounts/mailbox_name.h"
#include "apps/tovikctl/json_text.h"

namespace tovikctl {

using P = tovik::CPropPageAccounts;

// Types or clicks just the fields that hold a value; the rest of the page keeps what it shows. An
// empty string counts as a value and is typed.
void TypeAccountFields(P& page, const AccountFields& f) {
  auto text = [&](int id, const std::optional<std::string>& v) {
    if (v) page.UserTypeText(id, *v);
  };
  // A click toggles the box, so it is sent only when the state differs: asked for true with the
  // box clear, false != true clicks; with the box already set nothing happens.
  auto check = [&](int id, const std::optional<bool>& v) {
    if (v && (page.IsDlgButtonChecked(id) != 0) != *v) page.UserClick(id);
  };
  check(P::kIdEnabled, f.enabled);
  text(P::kIdMailStore, f.mail_store);
  text(P::kIdFullName, f.full_name);
  text(P::kIdPassword, f.password);
  check(P::kIdUserUpdate, f.user_update);
  check(P::kIdNetNotify, f.notify);
  text(P::kIdNotifyName, f.notify_name);
  check(P::kIdForwarding, f.forward);
  check(P::kIdKeepCopy, f.keep_copy);
  text(P::kIdForwardTo, f.forward_to);
  text(P::kIdPrintQueue, f.print_queue);
}

// Returns the name of the first field, in the table's order, that holds a line break, or nullptr.
// The names are string literals, so the pointer stays valid after the call. With breaks in both
// password and mail store, the answer is "password".
const char* FieldWithLineBreak(const AccountFields& f) {
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"full name", &f.full_name},        {"password", &f.password},
      {"mail store", &f.mail_store},      {"notify name", &f.notify_name},
      {"forward address", &f.forward_to}, {"print queue", &f.print_queue}};
  for (const auto& [name, value] : texts)
    if (*value && HoldsLineBreak(**value)) return name;
  return nullptr;
}

// Returns true when the given mail store is not a plain mailbox name, with the page's own warning
// in title and text. Both stay untouched on false, which is also the answer when no mail store is
// given.
bool MailStoreRefused(const std::string& login, const AccountFields& f, std::string& title,
                      std::string& text) {
  if (!f.mail_store || tovik::IsPlainMailboxName(*f.mail_store)) return false;
  tovik::Warning w = tovik::MailboxNameWarning(login, *f.mail_store);
  title = w.title;
  text = w.text;
  return true;
}

// Binary search, so accounts() must be sorted by LoginNameLess. The result is the index in that
// list, or -1.
int FindAccountRow(const P& page, const std::string& login) {
  const auto& accounts = page.accounts();
  auto it = std::lower_bound(accounts.begin(), accounts.end(), login,
                             [](const tovik::UserAccount& a, const std::string& n) {
                               return tovik::LoginNameLess(a.login_name, n);
                             });
  // lower_bound stops at the first name not less than login, which may be a later one: with adam
  // and carol listed, bob lands on carol, and bob being less than carol gives -1.
  if (it == accounts.end() || tovik::LoginNameLess(login, it->login_name)) return -1;
  return static_cast<int>(it - accounts.begin());
}

// The row goes to the page unchecked, so a -1 from FindAccountRow has to be handled before this
// call.
void ClickAccountRow(P& page, int row) { page.UserSelectRows(P::kIdList, {row}); }

}  // namespace tovikctl
