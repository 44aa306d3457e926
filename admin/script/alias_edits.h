// The edits of `alias add` and `alias remove` on the Aliasing page. False, the refusal
// printed, when a check or the page refuses.
#pragma once

#include <string>
#include <vector>

#include "admin/script/site_edit.h"

namespace tovik::script {

inline constexpr const char* kMsgAliasExists = "The alias %1 already exists.";
inline constexpr const char* kMsgNoAlias = "There is no alias %1.";
inline constexpr const char* kMsgEmptyAlias = "The alias is empty.";
inline constexpr const char* kMsgEmptyAddress = "The address is empty.";
inline constexpr const char* kMsgAliasesNotWritable =
    "ALIAS.DAT was not read whole, so it is not rewritten: the aliases cannot be changed.";

// The page these edits (and `alias list`) read and change: the Aliasing page alone.
PagesUsed AliasPages();

// The alias typed, Add, the address typed as the name it stands for, Set.
bool AddAlias(SiteEdit& site, const std::string& alias, const std::string& address);
// The aliases selected together, Remove.
bool RemoveAliases(SiteEdit& site, const std::vector<std::string>& aliases);

}  // namespace tovik::script
