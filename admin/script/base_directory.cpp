/*
 * Decides whether a directory may serve as the base, printing the reason to standard error when it
 * may not.
 */
#include "admin/script/base_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace tovik::script {
namespace {

constexpr const char* kMsgRoot = "the root directory cannot be the base directory";

bool Refuse(const std::string& base, const std::string& reason) {
  std::cerr << "tovikctl: --base " << base << ": " << reason << "\n";
  return false;
}

bool IsRootDirectory(const std::string& path) {
  // Resolving links and dots first means "/usr/.." is recognised as the root too. The result is
  // allocated by realpath, hence the free, which accepts null.
  char* real = ::realpath(path.c_str(), nullptr);
  bool root = real && std::strcmp(real, "/") == 0;
  std::free(real);
  return root;
}

}  // namespace

bool CheckBaseDirectory(const std::string& base, bool create) {
  struct stat st;
  if (::stat(base.c_str(), &st) != 0) {
    // Copied at once, since later calls may overwrite errno.
    int error = errno;
    if (error == ENOENT && create) return true;
    return Refuse(base, std::strerror(error));
  }
  if (!S_ISDIR(st.st_mode)) return Refuse(base, std::strerror(ENOTDIR));
  if (IsRootDirectory(base)) return Refuse(base, kMsgRoot);
  return true;
}

}  // namespace tovik::script
