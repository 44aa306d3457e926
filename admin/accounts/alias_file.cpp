#include "admin/accounts/alias_file.h"

#include <algorithm>
#include <vector>

#include "admin/accounts/key_names.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

constexpr std::string_view kAliasKey = "Alias";
constexpr std::string_view kAliasMapKey = "AliasMap";

}  // namespace

AliasList ParseAliasFile(std::string_view bytes) {
  AliasList out;
  out.opened = true;
  // One pass: the Alias lines in order, and the AliasMap lines by folded suffix.
  struct AliasLine {
    std::string suffix;
    std::string name;
  };
  std::vector<AliasLine> lines;
  std::vector<AliasLine> maps;
  ReadStatus status;
  ForEachSetting(bytes, status, [&](const std::string& key, const std::string& value) {
    if (!KeyHasName(key, kAliasKey)) return;
    const std::string_view suffix = std::string_view(key).substr(kAliasKey.size());
    lines.push_back({platform::ToLowerAscii(suffix), value});
    if (KeyHasName(key, kAliasMapKey))
      maps.push_back({platform::ToLowerAscii(std::string_view(key).substr(kAliasMapKey.size())),
                      value});
  });
  // The last AliasMap value of each suffix counts. One sorted array rather than a hash
  // table: the lines ask for neighbouring suffixes in turn, so a large file's lookups
  // stay in a few cached pages instead of a node per entry.
  auto by_suffix = [](const AliasLine& a, const AliasLine& b) { return a.suffix < b.suffix; };
  std::stable_sort(maps.begin(), maps.end(), by_suffix);
  for (auto& line : lines) {
    auto after = std::upper_bound(maps.begin(), maps.end(), line, by_suffix);
    if (after == maps.begin()) continue;
    const AliasLine& map = *(after - 1);
    if (map.suffix != line.suffix || map.name.empty() || line.name.empty()) continue;
    out.entries.push_back({map.name, std::move(line.name)});
  }
  out.cut_short = status.cut_short;
  if (out.cut_short) out.warnings.push_back(CutShortWarning(kAliasFileName, status));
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

AliasList ReadAliasFile(const std::string& config_dir, platform::FileSystem& fs) {
  auto bytes = LoadConfigFile(config_dir, kAliasFileName, fs);
  return bytes ? ParseAliasFile(*bytes) : AliasList{};
}

SaveResult WriteAliasFile(const std::string& config_dir, const std::vector<AliasEntry>& entries, platform::FileSystem& fs) {
  return SaveConfigFile(config_dir, kAliasFileName, FormatAliasFile(entries), fs);
}

}  // namespace tovik
