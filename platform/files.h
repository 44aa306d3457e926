// File-system helpers: presence tests, one-level creation, case-insensitive
// resolution of existing names, whole-file reads and file stamps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The native separator; directory texts always end with it.
inline constexpr char kSeparator = '/';

// Appends the separator unless the text already ends with it (an empty text stays empty).
std::string WithTrailingSeparator(std::string_view dir);
// Drops one trailing separator, if any ("/" stays "/").
std::string WithoutTrailingSeparator(std::string_view dir);

// A directory is present when it exists and can be entered.
bool DirectoryPresent(const std::string& path);
bool FileExists(const std::string& path);
// Creates one directory level; false when that fails (an existing entry counts as failure).
bool CreateDirectoryLevel(const std::string& path);
bool RemoveFile(const std::string& path);

// Resolves `path` component by component: each component that exists under another
// case is replaced by its existing spelling; the first component that does not exist
// in any case, and everything after it, stays as given.
std::string ResolveCaseInsensitive(const std::string& path);
// The path of `name` inside `dir` (which ends with a separator), found without regard
// to case; when no entry matches, `dir` + `name`.
std::string FindInDirectory(const std::string& dir, std::string_view name);

// Reads a whole regular file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Size and modification time, used to notice that a file changed after it was read.
struct FileStamp {
  std::int64_t size = -1;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> GetFileStamp(const std::string& path);

}  // namespace platform
