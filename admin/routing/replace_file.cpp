/*
 * Converts between REPLACE.DAT and a list of rules, keeping their order and any repeated criteria.
 * Reading turns each usable setting line into a rule, whatever its section; writing puts the rules
 * under one heading. An empty list still writes that heading.
 */
#include "admin/routing/replace_file.h"

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {

ReplaceFile ParseReplaceFile(std::string_view bytes) {
  ReplaceFile file;
  file.rules.reserve(LineCountBound(bytes));  // a rule to a line: about the room needed
  ForEachSettingView(bytes, file.status, [&](std::string_view key, std::string_view value) {
    // A line such as "=x" or "a=" gives no rule. The views are copied into strings because they
    // refer to the file's bytes, which the rules may outlive.
    if (!key.empty() && !value.empty())
      file.rules.push_back({std::string(key), std::string(value)});
  });
  return file;
}

ReplaceFile ReadReplaceFile(const std::string& config_dir, platform::FileSystem& fs) {
  return ReadConfigDirFileWith<ReplaceFile>(config_dir, kReplaceFileName, ParseReplaceFile, fs);
}

namespace {

void WriteReplaceLines(ConfigWriter& out, const std::vector<ReplacementRule>& rules) {
  out.Section("Replace");
  for (const ReplacementRule& rule : rules) out.Setting(rule.criteria, rule.replacement);
}

}  // namespace

std::string ReplaceFileBytes(const std::vector<ReplacementRule>& rules) {
  ConfigWriter out;
  WriteReplaceLines(out, rules);
  return out.Take();
}

bool WriteReplaceFile(const std::string& config_dir, const std::vector<ReplacementRule>& rules,
                      std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kReplaceFileName, [&](ConfigWriter& out) { WriteReplaceLines(out, rules); },
      error, fs);
}

// Must write the same form as WriteReplaceLines. The callback is asked for indexes 0 to count - 1
// in order; with a count of 0 it is not called.
bool WriteReplaceFile(const std::string& config_dir, size_t count,
                      const std::function<ReplacementRuleView(size_t i)>& rule,
                      std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kReplaceFileName,
      [&](ConfigWriter& out) {
        out.Section("Replace");
        for (size_t i = 0; i < count; ++i) {
          ReplacementRuleView r = rule(i);
          out.Setting(r.first, r.second);
        }
      },
      error, fs);
}

}  // namespace tovik
