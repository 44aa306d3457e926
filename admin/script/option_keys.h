// The keys of TOVIK.DAT and the page control each is edited with: `option` and
// `import` set a value by typing, ticking, choosing or clicking that control, so that
// the page's own conversion and check apply.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "admin/script/site_edit.h"

namespace tovik::script {

// Sets `key` (any case) to `value` through its control. False, the reason printed, when
// the key is unknown, the value is no value of its kind or the control is not offered.
// The page's own check runs when the page is left (or at OK). With `refuse_tab` (a
// value from the command line) a TAB is refused too.
bool SetOption(SiteEdit& site, const std::string& key, const std::string& value,
               const std::string& where, bool refuse_tab = false);

// `option set`: each KEY=VALUE in turn, a TAB refused; false at the first refusal.
bool SetOptions(SiteEdit& site, const std::vector<std::pair<std::string, std::string>>& pairs,
                const std::string& where);

// Every key in TOVIK.DAT's order with its value as OK would write it. Values of masked
// fields (the default password) only with `with_secrets`.
std::vector<std::pair<std::string, std::string>> OptionValues(SiteEdit& site, bool with_secrets);

// The pages the keys are set on and read from: the option pages and the accounts page.
PagesUsed OptionKeyPages();
// The pages `keys` (any case; unknown ones name none) are set on: the option pages, and
// the accounts page only for its own keys.
PagesUsed OptionKeyPages(const std::vector<std::string>& keys);

// The key's name as TOVIK.DAT writes it, or empty when there is no such key.
std::string OptionKeyName(const std::string& key);

}  // namespace tovik::script
