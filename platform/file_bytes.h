// The bytes of a whole file, for reading: one plain read of the file into memory.
//
// Large files were once mapped instead, with a process-wide bus-error handler to survive
// another program cutting a mapped file short. Measured on the 100,000-account site
// (bench/accounts/make_site.py BASE 100000 1000 20000 1000 5, `tovikctl apply`,
// RelWithDebInfo, five alternating runs of each on a fresh copy): mapped best 1.18 s,
// median 1.25 s; read best 1.20 s, median 1.25 s. Far less than the tenth that would pay
// for a handler shared by every thread of a server. So the file is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string bytes) : copy_(std::move(bytes)) {}

  // A regular file's bytes; nullopt when it cannot be opened or read.
  static std::optional<FileBytes> Read(const std::string& path);

  std::string_view view() const { return copy_; }

 private:
  std::string copy_;
};

}  // namespace platform
