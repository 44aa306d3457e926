// One installed file, replaced whole: the bytes go to a temporary file beside the
// destination and are renamed over it only when every byte was written and synced, so
// a copy that fails part-way (a full disk) leaves the old file as it was. A destination
// that is a symbolic link is replaced as a link, never written through.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

class DestinationFile {
 public:
  DestinationFile() = default;
  ~DestinationFile() { Discard(); }
  DestinationFile(const DestinationFile&) = delete;
  DestinationFile& operator=(const DestinationFile&) = delete;

  // False when the file cannot be created in its directory or the name is taken by a
  // directory. `executable` gives the new file its execute bits (under the umask).
  bool Open(const std::string& path, bool executable);
  // Errors are remembered and reported by Commit().
  void Write(std::string_view bytes);
  // Syncs and renames over the destination; false on any error (nothing replaced).
  bool Commit();
  void Discard();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace tovik
