// REPLACE.DAT: the ordered list of recipient replacement rules, one "criteria=replacement"
// line each, with the reader and writer.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"
#include "admin/routing/replacement_rule.h"

namespace tovik {

inline constexpr std::string_view kReplaceFileName = "REPLACE.DAT";

struct ReplaceFile {
  std::vector<ReplacementRule> rules;  // top rule first
  ReadStatus status;
};

// Every setting line in any section is a rule: the key is the criteria, the value (after
// the first '=') the replacement; a side that is empty after trimming skips the line.
ReplaceFile ParseReplaceFile(std::string_view bytes);
ReplaceFile ReadReplaceFile(const std::string& config_dir,
    platform::FileSystem& fs = platform::RealDisk());

// "[Replace]" and one line per rule in list order; nothing is escaped.
std::string ReplaceFileBytes(const std::vector<ReplacementRule>& rules);
bool WriteReplaceFile(const std::string& config_dir, const std::vector<ReplacementRule>& rules,
                      std::string* error,
    platform::FileSystem& fs = platform::RealDisk());
// The same file from rules held elsewhere (a list's rows), without copying them:
// `rule(i)` gives the criteria and the replacement of rule i of `count`, top rule first.
using ReplacementRuleView = std::pair<std::string_view, std::string_view>;
bool WriteReplaceFile(const std::string& config_dir, size_t count,
                      const std::function<ReplacementRuleView(size_t i)>& rule, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
