#include "admin/accounts/alias_file.h"

#include <unordered_map>

#include "admin/accounts/key_names.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"

namespace tovik {
namespace {

constexpr std::string_view kAliasKey = "Alias";
constexpr std::string_view kAliasMapKey = "AliasMap";

}  // namespace

AliasList ParseAliasFile(std::string_view bytes) {
  AliasList out;
  out.opened = true;
  // One pass: the Alias lines in order, and the last AliasMap value per folded suffix.
  struct AliasLine {
    std::string suffix;
    std::string name;
  };
  std::vector<AliasLine> lines;
  std::unordered_map<std::string, std::string> alias_by_suffix;
  ReadStatus status;
  ForEachSetting(bytes, status, [&](const std::string& key, const std::string& value) {
    if (!KeyHasName(key, kAliasKey)) return;
    lines.push_back({FoldCase(std::string_view(key).substr(kAliasKey.size())), value});
    if (KeyHasName(key, kAliasMapKey))
      alias_by_suffix[FoldCase(std::string_view(key).substr(kAliasMapKey.size()))] = value;
  });
  for (auto& line : lines) {
    auto it = alias_by_suffix.find(line.suffix);
    if (it == alias_by_suffix.end() || it->second.empty() || line.name.empty()) continue;
    out.entries.push_back({it->second, std::move(line.name)});
  }
  out.cut_short = status.cut_short;
  if (out.cut_short) out.warnings.push_back(CutShortWarning(kAliasFileName));
  return out;
}

std::string FormatAliasFile(const std::vector<AliasEntry>& entries) {
  ConfigWriter w;
  w.Section("Aliasing");
  std::uint32_t n = 0;
  for (const auto& e : entries) {
    std::string index = IndexText(++n, 16);
    w.Setting("AliasMap" + index, e.alias);
    w.Setting("Alias" + index, e.name);
  }
  return w.Take();
}

AliasList ReadAliasFile(const std::string& config_dir) {
  auto bytes = LoadConfigFile(config_dir, kAliasFileName);
  return bytes ? ParseAliasFile(*bytes) : AliasList{};
}

SaveResult WriteAliasFile(const std::string& config_dir, const std::vector<AliasEntry>& entries) {
  return SaveConfigFile(config_dir, kAliasFileName, FormatAliasFile(entries));
}

}  // namespace tovik
