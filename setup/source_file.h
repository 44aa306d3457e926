// One installation source: a regular file opened for reading as bytes, closed when the
// object goes (or at Close), so a stopped installation releases every source it opened.
#pragma once

#include <cstddef>
#include <string>

namespace tovik {

class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile() { Close(); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // False when `path` is missing, unreadable or not a regular file (a directory or a
  // device is no source).
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Up to `size` bytes; 0 at the end of the file, -1 on a read error.
  long Read(char* buffer, size_t size);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace tovik
