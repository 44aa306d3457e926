/*
 * Carries out account edits by driving the accounts page through its own controls, so that the
 * page's own handling of typing and clicks applies. Adding and changing first check that the page
 * is writable and the texts acceptable, then type, click Set and look at the resulting row. A
 * changed page is reported to the site edit only after the last check has passed.
 */
#include "admin/script/account_edits.h"

#include "admin/accounts/page_helpers.h"
#include "admin/script/locale_text.h"
#include "admin/script/mailbox_checks.h"

namespace tovik::script {
namespace {

using P = tovik::CPropPageAccounts;

bool CheckTexts(SiteEdit& s, const std::string& login, const AccountFields& f) {
  if (!s.Page<P>().writable()) return s.Refuse(P::kCaption, kMsgAccountsNotWritable);
  if (!FieldAccepted(s, P::kCaption, login, "login name")) return false;
  for (size_t i = 0; i < kAccountFields.size(); ++i)
    if (f.texts[i] && !FieldAccepted(s, P::kCaption, *f.texts[i], kAccountFields[i].what))
      return false;
  // The refusal shows the texts in the locale's character set.
  AccountFields shown;
  // Only the mail store is converted, because MailStoreRefused reads no other field.
  if (f.MailStore()) shown.MailStore() = FileBytesToText(*f.MailStore());
  std::string title, text;
  if (MailStoreRefused(FileBytesToText(login), shown, title, text)) return s.Refuse(title, text);
  return !MailStoreTooLong(s, login, f);
}

}  // namespace

PagesUsed AccountPages() { return PagesOf<P>(); }

bool AddAccount(SiteEdit& s, const std::string& login, const AccountFields& f) {
  auto& page = s.Page<P>();
  if (!s.Show(page)) return false;
  if (!CheckTexts(s, login, f)) return false;
  // Looked up as given and stripped, because the new row is later searched for under the stripped
  // name.
  if (FindAccountRow(page, login) >= 0 || FindAccountRow(page, tovik::StripWhiteSpace(login)) >= 0)
    return s.Refuse(P::kCaption, Say(kMsgAccountExists, FileBytesToText(login)));
  size_t before = page.accounts().size();
  page.UserTypeText(P::kIdLoginName, login);
  page.UserClick(P::kIdAdd);
  // An unchanged row count is how a refused Add is noticed.
  if (page.accounts().size() == before) return s.Refuse(P::kCaption, kMsgEmptyLogin);
  TypeAccountFields(page, f);
  page.UserClick(P::kIdSet);
  // The accounts are kept in login order, so the new row can be anywhere and has to be searched
  // for.
  int row = FindAccountRow(page, tovik::StripWhiteSpace(login));
  if (row < 0 || !MailboxAccepted(s, page.accounts()[static_cast<size_t>(row)])) return false;
  s.Changed(page);
  return true;
}

bool SetAccount(SiteEdit& s, const std::string& login, const AccountFields& f) {
  auto& page = s.Page<P>();
  if (!s.Show(page)) return false;
  if (!CheckTexts(s, login, f)) return false;
  int row = FindAccountRow(page, login);
  if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAccount, FileBytesToText(login)));
  // This has to be a copy: Set changes the account on the page, and both comparisons below need
  // the old values.
  tovik::UserAccount before = page.accounts()[static_cast<size_t>(row)];
  ClickAccountRow(page, row);
  TypeAccountFields(page, f);
  page.UserClick(P::kIdSet);
  const tovik::UserAccount& after = page.accounts()[static_cast<size_t>(row)];
  // The mailbox is checked only when its directory changed, so editing another field does not
  // depend on it.
  if (after.mailbox_directory != before.mailbox_directory && !MailboxAccepted(s, after))
    return false;
  if (!(after == before)) s.Changed(page);
  return true;
}

bool RemoveAccounts(SiteEdit& s, const std::vector<std::string>& logins) {
  auto& page = s.Page<P>();
  if (!page.writable()) return s.Refuse(P::kCaption, kMsgAccountsNotWritable);
  // Every login is matched to its row before anything is selected, so one unknown name refuses the
  // whole removal with the page's rows untouched.
  std::vector<int> rows;
  for (const auto& login : logins) {
    int row = FindAccountRow(page, login);
    if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAccount, FileBytesToText(login)));
    rows.push_back(row);
  }
  page.UserSelectRows(P::kIdList, rows);
  page.UserClick(P::kIdRemove);
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
