/*
 * Records a file's stamp and later deletes the file only if a fresh stamp equals the recorded one.
 */
#include "admin/accounts/consumed_file.h"

namespace tovik {

bool StampFile(const std::string& path, ConsumedFile& out, platform::FileSystem& fs) {
  auto stamp = fs.GetFileStamp(path);
  if (!stamp) return false;
  out.path = path;
  out.stamp = *stamp;
  return true;
}

bool RemoveIfUnchanged(const ConsumedFile& file, platform::FileSystem& fs) {
  auto now = fs.GetFileStamp(file.path);
  // A file that has already gone gives no stamp and counts as not removed.
  if (!now || !(*now == file.stamp)) return false;
  return fs.RemoveFile(file.path);
}

}  // namespace tovik
