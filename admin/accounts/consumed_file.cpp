#include "admin/accounts/consumed_file.h"

namespace tovik {

bool StampFile(const std::string& path, ConsumedFile& out) {
  auto stamp = platform::GetFileStamp(path);
  if (!stamp) return false;
  out.path = path;
  out.stamp = *stamp;
  return true;
}

bool RemoveIfUnchanged(const ConsumedFile& file) {
  auto now = platform::GetFileStamp(file.path);
  if (!now || !(*now == file.stamp)) return false;
  return platform::RemoveFile(file.path);
}

}  // namespace tovik
