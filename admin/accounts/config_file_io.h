// Reading and replacing one file of the configuration directory, found without regard
// to case (an existing alias.dat is rewritten under its own name).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/file_warnings.h"
#include "platform/file_system.h"

namespace tovik {

struct SaveResult {
  bool written = false;
  std::vector<Warning> warnings;  // the write failure, when there was one
};

// The bytes of `name` in `config_dir` (which ends with a separator); nullopt when the
// file is missing or unreadable.
std::optional<std::string> LoadConfigFile(const std::string& config_dir, std::string_view name,
                                          platform::FileSystem& fs = platform::RealDisk());

// Replaces the file atomically; on failure the old file stays and a warning says why.
SaveResult SaveConfigFile(const std::string& config_dir, std::string_view name,
                          std::string_view bytes,
                          platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
