#include "admin/script/account_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "admin/accounts/file_warnings.h"
#include "admin/accounts/mailbox_name.h"
#include "admin/script/json_text.h"

namespace tovik::script {

using P = tovik::CPropPageAccounts;

void TypeAccountFields(P& page, const AccountFields& f) {
  auto text = [&](int id, const std::optional<std::string>& v) {
    if (v) page.UserTypeText(id, *v);
  };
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

std::vector<std::pair<const char*, const std::optional<std::string>*>> TextFields(
    const AccountFields& f) {
  return {{"full name", &f.full_name},        {"password", &f.password},
          {"mail store", &f.mail_store},      {"notify name", &f.notify_name},
          {"forward address", &f.forward_to}, {"print queue", &f.print_queue}};
}

bool MailStoreRefused(const std::string& login, const AccountFields& f, std::string& title,
                      std::string& text) {
  if (!f.mail_store || tovik::IsPlainMailboxName(*f.mail_store)) return false;
  tovik::Warning w = tovik::MailboxNameWarning(login, *f.mail_store);
  title = w.title;
  text = w.text;
  return true;
}

int FindAccountRow(const P& page, const std::string& login) {
  const auto& accounts = page.accounts();
  auto it = std::lower_bound(accounts.begin(), accounts.end(), login,
                             [](const tovik::UserAccount& a, const std::string& n) {
                               return tovik::LoginNameLess(a.login_name, n);
                             });
  if (it == accounts.end() || tovik::LoginNameLess(login, it->login_name)) return -1;
  return static_cast<int>(it - accounts.begin());
}

void ClickAccountRow(P& page, int row) { page.UserSelectRows(P::kIdList, {row}); }

nlohmann::ordered_json AccountJson(const tovik::UserAccount& a, const std::string* password_stored) {
  nlohmann::ordered_json j;
  j["login"] = BytesToJsonText(a.login_name);
  j["full_name"] = BytesToJsonText(a.full_name);
  j["mail_store"] = BytesToJsonText(a.mailbox_directory);
  if (password_stored) j["password_stored"] = BytesToJsonText(*password_stored);
  j["enabled"] = a.enabled;
  j["user_update"] = a.remote_update;
  j["notify"] = a.network_notify;
  j["notify_name"] = BytesToJsonText(a.notify_name);
  j["forward"] = a.forwarding;
  j["forward_to"] = BytesToJsonText(a.forward_address);
  j["keep_copy"] = a.keep_copy;
  j["print_queue"] = BytesToJsonText(a.print_queue);
  return j;
}

}  // namespace tovik::script
