/*
 * Cuts a fuzz input into views and gives file-based readers a scratch directory that lasts for the
 * process. The views point into the caller's bytes and copy nothing. Failing to create the
 * directory or write a file aborts, while errors in clearing it are ignored.
 */
#include "fuzz/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzing {

std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t max_parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  // Adding one on the left, not subtracting on the right, keeps a `max_parts` of 0 from wrapping;
  // it still yields one part.
  while (parts.size() + 1 < max_parts) {
    size_t at = rest.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(rest);
  return parts;
}

namespace {

struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tovik-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path = pattern + "/";
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& FreshScratchDirectory() {
  static ScratchDirectory scratch;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  return scratch.path;
}

void WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the check below also catches a write that fails late.
  out.close();
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

}  // namespace fuzzing
