/*
 * Wraps POSIX file calls so that failure comes back as false or nullopt, and adds name lookup
 * without regard to case. ResolveCaseInsensitive walks a path one component at a time and
 * FindInDirectory looks up a single name, both through MatchEntry. These join directory and name
 * by plain concatenation, so a directory text must end with the separator, or be empty for the
 * current directory. Nothing is cached between calls, so an answer holds only for the moment it
 * was taken.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ascii_case.h"

namespace platform {
namespace {

// lstat does not follow links, so a link with a missing target still counts as an existing name,
// unlike in FileExists.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; an exact match wins.
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view name) {
  std::string probe = dir.empty() ? std::string(name) : dir + std::string(name);
  // Trying the exact name first saves the directory scan, and lets "readme" win even where
  // "README" stands beside it.
  if (Exists(probe)) return std::string(name);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // The first match ends the scan; readdir promises no order, so between two other spellings
    // either may be found.
    if (EqualsIgnoringCase(entry, name)) {
      found = std::string(entry);
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string WithTrailingSeparator(std::string_view dir) {
  std::string out(dir);
  if (!out.empty() && out.back() != kSeparator) out += kSeparator;
  return out;
}

std::string WithoutTrailingSeparator(std::string_view dir) {
  std::string out(dir);
  // The size test is what keeps "/" whole; only one separator goes, so "a//" becomes "a/".
  if (out.size() > 1 && out.back() == kSeparator) out.pop_back();
  return out;
}

bool DirectoryPresent(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // On a directory X_OK asks for search permission, which reaching the entries inside requires.
  return ::access(path.c_str(), X_OK) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateDirectoryLevel(const std::string& path) {
  if (path.empty()) return false;
  return ::mkdir(WithoutTrailingSeparator(path).c_str(), 0777) == 0;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

std::string ResolveCaseInsensitive(const std::string& path) {
  if (path.empty()) return path;
  std::string done;
  size_t pos = 0;
  if (path[0] == kSeparator) {
    done = "/";
    pos = 1;
  }
  while (pos < path.size()) {
    size_t next = path.find(kSeparator, pos);
    std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    // Empty parts, "." and ".." are copied as they stand, so "a//b" keeps both separators.
    if (!part.empty() && part != "." && part != "..") {
      auto match = MatchEntry(done, part);
      // With only "data" present, "/Data/New/x" gives "/data/New/x": the rest is taken from the
      // original text at `pos`.
      if (!match) return done + path.substr(pos);
      part = *match;
    }
    done += part;
    if (next == std::string::npos) break;
    done += kSeparator;
    pos = next + 1;
  }
  return done;
}

std::string FindInDirectory(const std::string& dir, std::string_view name) {
  auto match = MatchEntry(dir, name);
  return dir + (match ? *match : std::string(name));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  // A directory can be opened read-only, so it has to be turned away here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // One read of the size known now into the text itself; a file grown since is read
  // on through a small block.
  std::string out(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, '\0');
  size_t got = 0;
  for (;;) {
    char block[4096];
    // For a 10-byte file the first read can fill `out`, and the next goes to `block` and finds the
    // end. A reported size of 0 uses `block` from the start.
    bool full = got == out.size();
    char* to = full ? block : out.data() + got;
    ssize_t n = ::read(fd, to, full ? sizeof block : out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // a read error ends the file, as the readers expect
    }
    if (n == 0) break;
    if (full) {
      out.append(block, static_cast<size_t>(n));
      got = out.size();
    } else {
      got += static_cast<size_t>(n);
    }
  }
  // Cuts the zero bytes left over when the file yielded less than its reported size.
  out.resize(got);
  ::close(fd);
  return out;
}

std::optional<FileStamp> GetFileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.size = st.st_size;
  s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace platform
