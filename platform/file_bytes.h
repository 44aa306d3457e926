// The bytes of a whole file, for reading. A large file is mapped instead of copied, so
// that reading it takes neither fresh memory nor a copy. Should another program cut a
// mapped file short while it is read, the pages past its new end read as zero bytes
// (the program goes on) and torn() says that the file must be read again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string bytes) : copy_(std::move(bytes)) {}
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // A regular file's bytes; nullopt when it cannot be opened. `map` false always copies.
  // A mapped file's pages are read in at once unless `as_needed` (for a reader that may
  // stop early).
  static std::optional<FileBytes> Read(const std::string& path, bool map = true,
                                       bool as_needed = false);

  std::string_view view() const;
  bool mapped() const { return slot_ >= 0; }
  // The mapped file was cut short (or could not be read) while its bytes were read.
  bool torn() const;

 private:
  void Release();

  std::string copy_;
  int slot_ = -1;  // the mapping's entry in the table the fault handler looks at
};

}  // namespace platform
