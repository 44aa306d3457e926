#include "admin/accounts/alias_file.h"

#include <cstdint>
#include <vector>

#include "admin/accounts/key_names.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

constexpr std::string_view kAliasKey = "Alias";
constexpr std::string_view kAliasMapKey = "AliasMap";
constexpr std::string_view kFoldedMap = "map";
constexpr uint64_t kIndexBits = UINT32_MAX;

}  // namespace

AliasList ParseAliasFile(std::string_view bytes) {
  AliasList out;
  out.opened = true;
  // One pass: every Alias line in order, and the AliasMap lines, their suffixes folded
  // and their values kept in one buffer. Then a table of the AliasMap suffixes, the last
  // of each kept, answers each Alias line with one probe. 100,000 aliases read in 17-19 ms
  // instead of 72 ms with a string per suffix and a sorted array (BM_ParseAliasFile).
  // A line's folded suffix and its value lie one after the other in `texts` (a key or
  // value is shorter than a line, and the reader ends at a line of 1024 characters).
  struct Setting {
    size_t at;
    uint16_t suffix_size, value_size;
  };
  std::string texts;
  texts.reserve(bytes.size());
  std::vector<Setting> lines, maps;
  ReadStatus status;
  ForEachSettingView(bytes, status, [&](std::string_view key, std::string_view value) {
    if (!KeyHasName(key, kAliasKey)) return;
    const std::string_view suffix = key.substr(kAliasKey.size());
    const size_t at = texts.size();
    texts.append(suffix);
    for (size_t i = at; i < texts.size(); ++i)
      texts[i] = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(texts[i])));
    texts.append(value);
    lines.push_back(
        {at, static_cast<uint16_t>(suffix.size()), static_cast<uint16_t>(value.size())});
    if (KeyHasName(key, kAliasMapKey)) {
      const size_t rest = kAliasMapKey.size() - kAliasKey.size();  // "Map", folded as well
      maps.push_back({at + rest, static_cast<uint16_t>(suffix.size() - rest),
                      static_cast<uint16_t>(value.size())});
    }
  });
  auto suffix_of = [&texts](const Setting& s) {
    return std::string_view(texts).substr(s.at, s.suffix_size);
  };
  auto value_of = [&texts](const Setting& s) {
    return std::string(texts, s.at + s.suffix_size, s.value_size);
  };

  // The table's slots hold the suffix's hash in the high half and a map's index + 1 in
  // the low half (0: empty); a later map of the same suffix takes the slot of the earlier.
  size_t mask = 15;
  while (mask < 2 * maps.size()) mask = mask * 2 + 1;
  std::vector<uint64_t> slots(mask + 1, 0);
  bool map_suffix_starts_with_map = false;
  for (uint32_t i = 0; i < maps.size(); ++i) {
    const std::string_view suffix = suffix_of(maps[i]);
    map_suffix_starts_with_map = map_suffix_starts_with_map || suffix.starts_with(kFoldedMap);
    const uint64_t hash = platform::FoldedHash(suffix);
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
      if (slots[s] == 0 || ((slots[s] ^ hash) >> 32 == 0 &&
                            suffix_of(maps[(slots[s] & kIndexBits) - 1]) == suffix)) {
        slots[s] = (hash & ~kIndexBits) | (i + 1);
        break;
      }
    }
  }
  out.entries.reserve(maps.size());
  for (const Setting& line : lines) {
    if (line.value_size == 0) continue;
    const std::string_view suffix = suffix_of(line);
    // The AliasMap lines themselves, as Alias lines of suffix "Map...": only a map whose
    // own suffix begins so could pair with one. Not looking them up reads 100,000
    // aliases in 17 ms instead of 23 ms (BM_ParseAliasFile).
    if (!map_suffix_starts_with_map && suffix.starts_with(kFoldedMap)) continue;
    const uint64_t hash = platform::FoldedHash(suffix);
    for (size_t s = hash & mask; slots[s] != 0; s = (s + 1) & mask) {
      if ((slots[s] ^ hash) >> 32 != 0) continue;
      const Setting& map = maps[(slots[s] & kIndexBits) - 1];
      if (suffix_of(map) != suffix) continue;
      if (map.value_size != 0) out.entries.push_back({value_of(map), value_of(line)});
      break;
    }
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
