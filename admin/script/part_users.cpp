/*
 * Reads, exports and imports the mail accounts. Reading checks each account alone, then its login
 * and mail store against the earlier ones. Import brings the page's list in line instead of
 * rebuilding it: it removes accounts the document lacks, updates or adds the others, and then
 * checks the resulting mail stores, because some are known only once the page has filled them in.
 * Logins are matched in folded form throughout.
 */
#include "admin/script/part_users.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "admin/accounts/page_helpers.h"
#include "admin/accounts/password_encoding.h"
#include "admin/script/account_fields.h"
#include "admin/script/mailbox_checks.h"
#include "admin/script/part_driving.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using Accounts = tovik::CPropPageAccounts;
using K = AccountFieldKind;

// The texts (the password's plain form among them), then the stored password, then the
// ticks: the order in which a document's account is checked.
bool ReadAccount(DocumentReader& in, const Json& j, const std::string& path, DocAccount& a) {
  // Built once from the field table; the password's row contributes two keys, the plain and the
  // stored form.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all = {kLoginKey};
    for (const AccountField& row : kAccountFields) {
      all.push_back(row.key);
      if (row.kind == K::kPassword) all.push_back(kStoredPasswordKey);
    }
    return all;
  }();
  if (!in.Object(j, path, keys)) return false;
  a.path = path;
  if (!j.contains(kLoginKey)) return in.Fail(path, "missing key 'login'");
  if (!in.Text(j[kLoginKey], path + ".login", a.login)) return false;
  if (a.login.empty() || tovik::StripWhiteSpace(a.login) != a.login)
    return in.Fail(path + ".login", "must not be empty or begin or end with white space");
  if (j.contains("password") && j.contains(kStoredPasswordKey))
    return in.Fail(path, "give either 'password' or 'password_stored', not both");
  // Only the login is required. Texts and flags are kept under the row's index in kAccountFields,
  // and a key left out leaves its slot untouched.
  for (size_t i = 0; i < kAccountFields.size(); ++i) {
    const AccountField& row = kAccountFields[i];
    if (row.kind == K::kFlag || !j.contains(row.key)) continue;
    std::string value;
    if (!in.Text(j[row.key], path + "." + row.key, value, row.limit)) return false;
    a.fields.texts[i] = value;
  }
  if (j.contains(kStoredPasswordKey)) {
    std::string value;
    if (!in.Text(j[kStoredPasswordKey], path + "." + kStoredPasswordKey, value)) return false;
    a.stored_password = value;
  }
  for (size_t i = 0; i < kAccountFields.size(); ++i) {
    const AccountField& row = kAccountFields[i];
    if (row.kind == K::kFlag && j.contains(row.key) &&
        !in.Flag(j[row.key], path + "." + row.key, a.fields.flags[i]))
      return false;
  }
  std::string title, text;
  // The check looks at the login together with the other fields, so it has to wait until all of
  // them are read.
  if (MailStoreRefused(a.login, a.fields, title, text))
    return in.Fail(path + ".mail_store", title + ": " + text);
  return true;
}

}  // namespace

bool ReadUsersPart(DocumentReader& in, const Json& users, Document& d) {
  if (!users.is_array()) return in.Fail("users", "expected an array");
  std::unordered_set<std::string> logins, stores;
  logins.reserve(users.size());
  stores.reserve(users.size());
  d.users.reserve(users.size());
  for (size_t i = 0; i < users.size(); ++i) {
    DocAccount a;
    if (!ReadAccount(in, users[i], At("users", i), a)) return false;
    // The same folded form later pairs document accounts with the page's, so two logins that fold
    // alike would end up on one account.
    if (!logins.insert(FoldedText(a.login)).second)
      return in.Fail(a.path + ".login", "an account named " + a.login + " is given twice");
    const auto& store = a.fields.MailStore();
    // Only stores the document names can be compared here; those left out are compared during
    // import.
    if (store && !stores.insert(MailStoreKey(*store)).second)
      return in.Fail(a.path + ".mail_store", "the mail store " + *store + " is given twice");
    d.users.push_back(std::move(a));
  }
  return true;
}

Json TakeUsersPart(SiteEdit& s) {
  Json users = Json::array();
  for (const auto& a : s.Page<Accounts>().accounts()) {
    // A password not yet encoded is encoded here together with its login name, so the export holds
    // the stored form either way.
    const std::string stored =
        a.password_encoded ? a.password : tovik::EncodeAccountPassword(a.login_name, a.password);
    users.push_back(AccountJson(a, &stored));
  }
  return users;
}

bool MakeUsersPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Accounts>();
  if (!page.writable())
    return s.Refuse("users", "USERS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  // A copy, since the page's list changes below: the old state is needed to find removed accounts,
  // to spot changed mailboxes and to decide whether anything changed at all.
  const std::vector<tovik::UserAccount> before = page.accounts();

  // Accounts the document does not hold are removed in one Remove.
  std::unordered_set<std::string> wanted;
  for (const auto& a : d.users) wanted.insert(FoldedText(a.login));
  std::vector<int> gone;
  // An account's position serves as its list row. The positions are valid only until something is
  // removed, which is why all rows are collected before the one click.
  for (size_t i = 0; i < before.size(); ++i)
    if (!wanted.count(FoldedText(before[i].login_name))) gone.push_back(static_cast<int>(i));
  if (!gone.empty()) {
    page.UserSelectRows(Accounts::kIdList, gone);
    page.UserClick(Accounts::kIdRemove);
  }

  // In list order, so that every new account is added at the end of the list.
  std::vector<const DocAccount*> order;
  order.reserve(d.users.size());
  // Sorting pointers leaves the document's own order intact for the checks after the typing.
  for (const auto& a : d.users) order.push_back(&a);
  std::stable_sort(order.begin(), order.end(), [](const DocAccount* x, const DocAccount* y) {
    return tovik::LoginNameLess(x->login, y->login);
  });
  for (const DocAccount* a : order) {
    bool ok = Watched(s, a->path, [&] {
      // Looked up afresh for each account, because an added one can shift the rows. A found
      // account is selected and edited in place; a missing one is added first.
      int row = FindAccountRow(page, a->login);
      if (row >= 0) {
        ClickAccountRow(page, row);
      } else {
        page.UserTypeText(Accounts::kIdLoginName, a->login);
        page.UserClick(Accounts::kIdAdd);
      }
      TypeAccountFields(page, a->fields);
      page.UserClick(Accounts::kIdSet);
      // Follows Set, when the account is sure to be in the list. It cannot compete with a typed
      // password, since reading refuses an account that gives both forms.
      if (a->stored_password) page.SetStoredPassword(a->login, *a->stored_password);
    });
    if (!ok) return false;
  }
  // Two accounts with one mailbox directory would share their mail. A store the document
  // leaves out is the page's: the account's own, or the one Add proposed.
  std::unordered_set<std::string> stores;
  for (const auto& a : d.users) {
    int row = FindAccountRow(page, a.login);
    if (row < 0) continue;
    const std::string& store = page.accounts()[static_cast<size_t>(row)].mailbox_directory;
    // Accounts whose store has an empty key are exempt, so several of them may exist side by side.
    if (!MailStoreKey(store).empty() && !stores.insert(MailStoreKey(store)).second) {
      std::cerr << a.path << ".mail_store: the mail store " << store << " is given twice\n";
      return false;
    }
  }
  // A mailbox the save would make must be one that can be made: checked now, so that a
  // refusal writes nothing (the accounts that keep their mailbox are not looked at).
  std::unordered_map<std::string, std::string> had;
  for (const auto& a : before) had.emplace(FoldedText(a.login_name), a.mailbox_directory);
  for (const auto& a : d.users) {
    int row = FindAccountRow(page, a.login);
    if (row < 0) continue;
    const tovik::UserAccount& now = page.accounts()[static_cast<size_t>(row)];
    auto old = had.find(FoldedText(a.login));
    // An account that was there before with the same directory is skipped. A new account, or one
    // whose directory changed, goes on to the mailbox check.
    if (old != had.end() && old->second == now.mailbox_directory) continue;
    if (!MailboxAccepted(s, now)) {
      std::cerr << "import: refused at " << a.path << ".mail_store\n";
      return false;
    }
  }
  // The page has been clicked through even when nothing differs, so the comparison with the old
  // list decides whether it counts as changed.
  if (page.accounts() != before) s.Changed(page);
  return true;
}

}  // namespace tovik::script
