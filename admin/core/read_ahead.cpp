#include "admin/core/read_ahead.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace tovik {

FileIdentity IdentifyConfigFile(const std::string& config_dir, std::string_view name) {
  FileIdentity id;
  std::string dir = platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(config_dir));
  id.path = platform::FindInDirectory(dir, name);
  struct stat st;
  if (::stat(id.path.c_str(), &st) != 0) return id;
  id.present = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ctime_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

}  // namespace tovik
