/*
 * Adds and removes aliases by working the controls of the alias page. Each edit makes all its
 * checks before it types or selects anything, so a refusal leaves the list as it was. Only an edit
 * that ran to its end marks the page as changed.
 */
#include "admin/script/alias_edits.h"

#include "admin/accounts/alias_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/script/locale_text.h"

namespace tovik::script {

using P = tovik::CPropPageAlias;

PagesUsed AliasPages() { return PagesOf<P>(); }

bool AddAlias(SiteEdit& s, const std::string& alias, const std::string& address) {
  auto& page = s.Page<P>();
  if (!page.writable()) return s.Refuse(P::kCaption, kMsgAliasesNotWritable);
  if (!s.Show(page)) return false;
  if (!FieldAccepted(s, P::kCaption, alias, "alias") ||
      !FieldAccepted(s, P::kCaption, address, "address"))
    return false;
  auto& list = page.List(P::kIdList);
  const std::string stripped = tovik::StripWhiteSpace(alias);
  // The stripped form decides whether the alias is empty or already there: " sales " clashes with
  // an existing "sales".
  if (stripped.empty()) return s.Refuse(P::kCaption, kMsgEmptyAlias);
  if (address.empty()) return s.Refuse(P::kCaption, kMsgEmptyAddress);
  if (list.FindText(stripped) >= 0)
    return s.Refuse(P::kCaption, Say(kMsgAliasExists, FileBytesToText(stripped)));
  page.UserTypeText(P::kIdNewAlias, alias);
  page.UserClick(P::kIdAdd);
  // The address goes in after Add, since the alias must exist before Set can give it one.
  page.UserTypeText(P::kIdName, address);
  page.UserClick(P::kIdSet);
  s.Changed(page);
  return true;
}

bool RemoveAliases(SiteEdit& s, const std::vector<std::string>& aliases) {
  auto& page = s.Page<P>();
  if (!page.writable()) return s.Refuse(P::kCaption, kMsgAliasesNotWritable);
  if (!s.Show(page)) return false;
  auto& list = page.List(P::kIdList);
  // The rows are gathered first and removed in one go, so no removal can shift a row number still
  // to be used.
  std::vector<int> rows;
  for (const auto& alias : aliases) {
    int row = list.FindText(tovik::StripWhiteSpace(alias));
    if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAlias, FileBytesToText(alias)));
    rows.push_back(row);
  }
  page.UserSelectRows(P::kIdList, rows);
  page.UserClick(P::kIdRemove);
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
