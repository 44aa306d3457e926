/*
 * Resolves a file name within the configuration directory at each call, then reads the file whole
 * or replaces it, reporting a failed write as a warning.
 */
#include "admin/accounts/config_file_io.h"

namespace tovik {

std::optional<std::string> LoadConfigFile(const std::string& config_dir, std::string_view name,
                                          platform::FileSystem& fs) {
  return fs.ReadWholeFile(fs.FindInDirectory(config_dir, name));
}

SaveResult SaveConfigFile(const std::string& config_dir, std::string_view name,
                          std::string_view bytes, platform::FileSystem& fs) {
  SaveResult result;
  const std::string path = fs.FindInDirectory(config_dir, name);
  std::string error;
  result.written = fs.WriteFileAtomically(path, bytes, &error, /*keep_if_unchanged=*/true);
  // The warning carries the resolved path, which may differ in case from the name asked for.
  if (!result.written) result.warnings.push_back(WriteFailedWarning(path, error));
  return result;
}

}  // namespace tovik
