/*
 * Gathers the installer's starting values from the running program's location and a fixed list of
 * drive mount points; store_root stays empty.
 */
#include "setup/install_environment.h"

#include <unistd.h>

#include "platform/files.h"

namespace tovik {

std::string RunningProgramDirectory() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink() cuts a long path off without an error, so a result that fills all 4096 bytes counts
  // as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind(platform::kSeparator);
  if (slash == std::string::npos) return {};
  // The + 1 keeps the separator, so a file name can be appended directly.
  return path.substr(0, slash + 1);
}

std::vector<std::string> SystemDirectoryCandidates() {
  std::vector<std::string> out;
  for (char drive = 'z'; drive >= 'c'; --drive)
    out.push_back(std::string("/mnt/") + drive + "/SYSTEM");
  return out;
}

InstallEnvironment DefaultInstallEnvironment() {
  InstallEnvironment env;
  env.source_directory = RunningProgramDirectory();
  env.system_candidates = SystemDirectoryCandidates();
  return env;
}

}  // namespace tovik
