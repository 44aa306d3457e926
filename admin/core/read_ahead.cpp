/*
 * Finds a configuration file and captures the state by which a later change is recognised.
 */
#include "admin/core/read_ahead.h"

namespace tovik {

FileIdentity IdentifyConfigFile(const std::string& config_dir, std::string_view name,
                                platform::FileSystem& fs) {
  FileIdentity id;
  std::string dir = platform::WithTrailingSeparator(fs.ResolveCaseInsensitive(config_dir));
  id.path = fs.FindInDirectory(dir, name);
  auto st = fs.Status(id.path, /*follow=*/true);
  // An absent file keeps its path with zero fields, so its later creation compares as a change.
  if (!st) return id;
  id.present = true;
  id.device = st->device;
  id.inode = st->inode;
  id.size = st->size;
  id.mtime_ns = st->mtime_ns;
  id.ctime_ns = st->ctime_ns;
  return id;
}

}  // namespace tovik
