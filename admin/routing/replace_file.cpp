#include "admin/routing/replace_file.h"

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {

ReplaceFile ParseReplaceFile(std::string_view bytes) {
  ReplaceFile file;
  ForEachSetting(bytes, file.status, [&](const std::string& key, const std::string& value) {
    if (!key.empty() && !value.empty()) file.rules.push_back({key, value});
  });
  return file;
}

ReplaceFile ReadReplaceFile(const std::string& config_dir) {
  std::string bytes;
  if (!ReadConfigDirFile(config_dir, kReplaceFileName, bytes)) return {};
  ReplaceFile file = ParseReplaceFile(bytes);
  file.status.opened = true;
  return file;
}

std::string ReplaceFileBytes(const std::vector<ReplacementRule>& rules) {
  ConfigWriter out;
  out.Section("Replace");
  for (const ReplacementRule& rule : rules) out.Setting(rule.criteria, rule.replacement);
  return out.Take();
}

bool WriteReplaceFile(const std::string& config_dir, const std::vector<ReplacementRule>& rules,
                      std::string* error) {
  return WriteConfigDirFile(config_dir, kReplaceFileName, ReplaceFileBytes(rules), error);
}

}  // namespace tovik
