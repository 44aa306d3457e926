#include "admin/accounts/config_file_io.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {

std::optional<std::string> LoadConfigFile(const std::string& config_dir, std::string_view name) {
  return platform::ReadWholeFile(platform::FindInDirectory(config_dir, name));
}

SaveResult SaveConfigFile(const std::string& config_dir, std::string_view name,
                          std::string_view bytes) {
  SaveResult result;
  const std::string path = platform::FindInDirectory(config_dir, name);
  std::string error;
  result.written = platform::WriteFileAtomically(path, bytes, &error, /*keep_if_unchanged=*/true);
  if (!result.written) result.warnings.push_back(WriteFailedWarning(path, error));
  return result;
}

}  // namespace tovik
