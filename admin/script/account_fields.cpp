/*
 * Walks the table of account fields to type values into the page and to write accounts out as JSON
 * or as list lines. The arrays in AccountFields run parallel to that table, so one row number
 * serves both the table and the value given. Finding an account relies on the page keeping its
 * accounts sorted by login name.
 */
#include "admin/script/account_fields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "admin/accounts/file_warnings.h"
#include "admin/accounts/mailbox_name.h"
#include "admin/script/json_text.h"
#include "admin/script/locale_text.h"

namespace tovik::script {
namespace {

using P = tovik::CPropPageAccounts;
using K = AccountFieldKind;

// The key must stay in the table: a result of -1 would turn into a huge index here and MailStore()
// would reach outside the array.
const size_t kMailStoreRow = static_cast<size_t>(AccountFieldRow("mail_store"));

}  // namespace

int AccountFieldRow(std::string_view key) {
  for (size_t i = 0; i < kAccountFields.size(); ++i)
    if (key == kAccountFields[i].key) return static_cast<int>(i);
  return -1;
}

bool AccountFields::Any() const {
  return std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.has_value(); }) ||
         std::any_of(flags.begin(), flags.end(), [](const auto& f) { return f.has_value(); });
}

const std::optional<std::string>& AccountFields::MailStore() const { return texts[kMailStoreRow]; }
std::optional<std::string>& AccountFields::MailStore() { return texts[kMailStoreRow]; }

void TypeAccountFields(P& page, const AccountFields& f) {
  for (size_t i = 0; i < kAccountFields.size(); ++i) {
    const AccountField& row = kAccountFields[i];
    if (row.kind == K::kFlag) {
      const auto& v = f.flags[i];
      // A click flips the box, so it is made only when the state shown differs from the one
      // wanted: a ticked box given true is left alone.
      if (v && (page.IsDlgButtonChecked(row.control) != 0) != *v) page.UserClick(row.control);
    } else if (const auto& v = f.texts[i]) {
      // Passwords take this way too. A text given as empty is still typed; only one not given is
      // skipped.
      page.UserTypeText(row.control, *v);
    }
  }
}

bool MailStoreRefused(const std::string& login, const AccountFields& f, std::string& title,
                      std::string& text) {
  // No mail store given means nothing to refuse. The title and text are set only when the result
  // is true.
  if (!f.MailStore() || tovik::IsPlainMailboxName(*f.MailStore())) return false;
  tovik::Warning w = tovik::MailboxNameWarning(login, *f.MailStore());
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
  // The search stops at the first name not less than the login, which may be a different one: with
  // "anna" and "carl" present, "bob" stops at "carl", is less than it, and gives -1.
  if (it == accounts.end() || tovik::LoginNameLess(login, it->login_name)) return -1;
  return static_cast<int>(it - accounts.begin());
}

void ClickAccountRow(P& page, int row) { page.UserSelectRows(P::kIdList, {row}); }

nlohmann::ordered_json AccountJson(const tovik::UserAccount& a, const std::string* password_stored) {
  nlohmann::ordered_json j;
  j[kLoginKey] = BytesToJsonText(a.login_name);
  for (const AccountField& row : kAccountFields) {
    if (row.kind == K::kPassword) {
      // The plain password is never put out; without a stored form the document has no password
      // key at all.
      if (password_stored) j[kStoredPasswordKey] = BytesToJsonText(*password_stored);
    } else if (row.kind == K::kFlag) {
      j[row.key] = a.*row.check;
    } else {
      j[row.key] = BytesToJsonText(a.*row.text);
    }
  }
  return j;
}

void AppendAccountLine(std::string& out, const tovik::UserAccount& a,
                       const LocaleTextWriter& text) {
  text.Append(out, a.login_name);
  for (const AccountField& row : kAccountFields) {
    // Skipped before the tab is added, so an unlisted field leaves no empty column behind.
    if (!row.listed) continue;
    out += '\t';
    if (row.kind == K::kFlag)
      out += a.*row.check ? "yes" : "no";
    else
      text.Append(out, a.*row.text);
  }
}

}  // namespace tovik::script
