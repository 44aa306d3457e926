// tovikctl alias: list, add and remove aliases through the Aliasing page.
#include <iostream>
#include <nlohmann/json.hpp>

#include "admin/accounts/alias_page.h"
#include "admin/accounts/page_helpers.h"
#include "apps/tovikctl/command.h"
#include "admin/script/json_text.h"
#include "admin/script/locale_text.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

using P = tovik::CPropPageAlias;
using Json = nlohmann::ordered_json;

constexpr const char* kName = "alias";
constexpr const char* kMsgExists = "The alias %1 already exists.";
constexpr const char* kMsgNoAlias = "There is no alias %1.";
constexpr const char* kMsgEmptyAlias = "The alias is empty.";
constexpr const char* kMsgEmptyAddress = "The address is empty.";
constexpr const char* kMsgNotWritable =
    "ALIAS.DAT was not read whole, so it is not rewritten: the aliases cannot be changed.";

int List(const std::string& base, bool json) {
  return RunSiteRead(base, [&](SiteEdit& s) {
    auto entries = s.Page<P>().Entries();
    if (json) {
      Json all = Json::array();
      for (const auto& e : entries)
        all.push_back({{"alias", BytesToJsonText(e.alias)}, {"address", BytesToJsonText(e.name)}});
      std::cout << all.dump(2) << "\n";
    } else {
      std::string out;
      for (const auto& e : entries)
        out += FileBytesToText(e.alias) + "\t" + FileBytesToText(e.name) + "\n";
      std::cout << out;
    }
    return 0;
  });
}

int RunAlias(const Args& args) {
  if (args.empty()) return UsageError(kName, "a subcommand is required: list, add or remove");
  const std::string verb = args[0];
  Args rest(args.begin() + 1, args.end());
  SiteOptions options;
  Args others;
  if (verb == "list") {
    bool json = false;
    if (!TakeListOptions(rest, kName, options.base, json)) return kUsageError;
    return List(options.base, json);
  }
  if (verb != "add" && verb != "remove")
    return UsageError(kName, "unknown subcommand '" + verb + "'");
  if (!TakeSiteOptions(rest, kName, options, others)) return kUsageError;
  for (const auto& a : others)
    if (a.size() > 1 && a[0] == '-') return UsageError(kName, "unknown argument '" + a + "'");
  // ALIAS first, then ADDRESS (add) or more aliases (remove), in the files' code page.
  for (size_t i = 0; i < others.size(); ++i)
    if (!TakeText(others[i], verb == "add" && i == 1 ? "address" : "alias", kName, others[i]))
      return 1;

  if (verb == "add") {
    if (others.size() != 2) return UsageError(kName, "add needs ALIAS and ADDRESS");
    return RunSiteEdit(options, [&](SiteEdit& s) {
      auto& page = s.Page<P>();
      if (!page.writable()) return s.Refuse(P::kCaption, kMsgNotWritable);
      if (!s.Show(page)) return false;
      const std::string& alias = others[0];
      const std::string& address = others[1];
      if (!FieldAccepted(s, P::kCaption, alias, "alias") ||
          !FieldAccepted(s, P::kCaption, address, "address"))
        return false;
      auto& list = page.List(P::kIdList);
      const std::string stripped = tovik::StripWhiteSpace(alias);
      if (stripped.empty()) return s.Refuse(P::kCaption, kMsgEmptyAlias);
      if (address.empty()) return s.Refuse(P::kCaption, kMsgEmptyAddress);
      if (list.FindText(stripped) >= 0)
        return s.Refuse(P::kCaption, Say(kMsgExists, FileBytesToText(stripped)));
      page.UserTypeText(P::kIdNewAlias, alias);
      page.UserClick(P::kIdAdd);
      page.UserTypeText(P::kIdName, address);
      page.UserClick(P::kIdSet);
      s.Changed(page);
      return true;
    });
  }
  if (others.empty()) return UsageError(kName, "remove needs at least one ALIAS");
  return RunSiteEdit(options, [&](SiteEdit& s) {
    auto& page = s.Page<P>();
    if (!page.writable()) return s.Refuse(P::kCaption, kMsgNotWritable);
    if (!s.Show(page)) return false;
    auto& list = page.List(P::kIdList);
    std::vector<int> rows;
    for (const auto& alias : others) {
      int row = list.FindText(tovik::StripWhiteSpace(alias));
      if (row < 0) return s.Refuse(P::kCaption, Say(kMsgNoAlias, FileBytesToText(alias)));
      rows.push_back(row);
    }
    page.UserSelectRows(P::kIdList, rows);
    page.UserClick(P::kIdRemove);
    s.Changed(page);
    return true;
  });
}

CommandRegistration reg({
    "alias",
    "alias list|add|remove ... --base DIR",
    "List, add or remove aliases, as the Aliasing page does.",
    "  tovikctl alias list   --base DIR [--json]\n"
    "  tovikctl alias add    ALIAS ADDRESS --base DIR [--dry-run]\n"
    "  tovikctl alias remove ALIAS... --base DIR [--dry-run]\n\n"
    "add types ALIAS and presses Add, types ADDRESS as the name it maps to and presses\n"
    "Set; remove selects the aliases and presses Remove. Then OK: ALIAS.DAT is written\n"
    "and ~reset.tmp created; the files of the other pages stay as they are.\n"
    "list prints one line per alias, alias and address separated by a tab, in the page's\n"
    "order; --json prints an array of {\"alias\", \"address\"} objects.\n\n"
    "--dry-run writes nothing and prints the unified diff of what would change.\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunAlias,
});

}  // namespace
}  // namespace tovikctl
