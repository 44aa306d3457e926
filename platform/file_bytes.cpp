/*
 * Moves what ReadWholeFile returns into a FileBytes, passing a failed read on as nullopt.
 */
#include "platform/file_bytes.h"

#include "platform/files.h"

namespace platform {

std::optional<FileBytes> FileBytes::Read(const std::string& path) {
  auto copy = ReadWholeFile(path);
  if (!copy) return std::nullopt;
  return FileBytes(std::move(*copy));
}

}  // namespace platform
