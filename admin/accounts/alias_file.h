// ALIAS.DAT: alias mappings, each entry an alias and the name it maps to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/config_file_io.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr char kAliasFileName[] = "ALIAS.DAT";

struct AliasEntry {
  std::string alias;
  std::string name;  // may be empty while on the page (added, not yet set)
  bool operator==(const AliasEntry&) const = default;
};

struct AliasList {
  std::vector<AliasEntry> entries;  // in the order of the Alias keys of the file
  bool opened = false;
  bool cut_short = false;         // not read whole (ReadStatus): do not rewrite
  std::vector<Warning> warnings;  // to show once at set-up
};

// Every "Alias<suffix>" key pairs with the last "AliasMap<suffix>" key (suffixes equal
// without regard to case); an entry is kept when both texts are non-empty.
AliasList ParseAliasFile(std::string_view bytes);
// "[Aliasing]", then AliasMap<n> and Alias<n> per entry, n from 1 in lower-case hex.
std::string FormatAliasFile(const std::vector<AliasEntry>& entries);

AliasList ReadAliasFile(const std::string& config_dir, platform::FileSystem& fs = platform::RealDisk());
// The page must not call this when the reading was cut short.
SaveResult WriteAliasFile(const std::string& config_dir, const std::vector<AliasEntry>& entries, platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
