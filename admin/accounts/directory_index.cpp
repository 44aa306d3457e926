#include "admin/accounts/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/ascii_case.h"

namespace tovik {
namespace {

// Whether the entry is a directory, a symbolic link followed as the lookups of a path
// follow it.
bool IsDirectory(DIR* dir, const dirent& e) {
  if (e.d_type == DT_DIR) return true;
  if (e.d_type != DT_UNKNOWN && e.d_type != DT_LNK) return false;
  struct stat st;
  return ::fstatat(::dirfd(dir), e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

DirectoryIndex::DirectoryIndex(std::string dir, bool (*keep)(std::string_view name))
    : dir_(std::move(dir)) {
  // Read with readdir and sorted by the folded names made once per entry: on a users
  // directory of 100,000 mailboxes this lists and looks up every mailbox in a third of
  // the time of a directory iterator with a case-folding sort (BM_DirectoryIndex).
  if (DIR* d = ::opendir(dir_.empty() ? "." : dir_.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (IsDotOrDotDot(e->d_name) || (keep && !keep(e->d_name))) continue;
      std::string name = e->d_name;
      std::string folded = platform::ToLowerAscii(name);
      listed_.push_back({std::move(folded), std::move(name), IsDirectory(d, *e)});
    }
    ::closedir(d);
  }
  // Stable: names equal without regard to case keep their listing order.
  std::stable_sort(listed_.begin(), listed_.end(),
                   [](const Entry& a, const Entry& b) { return a.folded < b.folded; });
}

template <typename Visit>
void DirectoryIndex::ForEachMatch(std::string_view name, Visit visit) const {
  const std::string folded = platform::ToLowerAscii(name);
  auto it = std::lower_bound(listed_.begin(), listed_.end(), folded,
                             [](const Entry& e, const std::string& n) { return e.folded < n; });
  for (; it != listed_.end() && it->folded == folded; ++it)
    if (!visit(*it)) return;
  if (added_.empty()) return;
  auto added = added_.find(folded);
  if (added == added_.end()) return;
  for (const auto& e : added->second)
    if (!visit(e)) return;
}

std::optional<std::string> DirectoryIndex::Find(std::string_view name) const {
  const Entry* first = nullptr;
  const Entry* exact = nullptr;
  ForEachMatch(name, [&](const Entry& e) {
    if (!first) first = &e;
    if (e.name == name) exact = &e;
    return !exact;
  });
  if (exact) return dir_ + exact->name;
  if (first) return dir_ + first->name;
  return std::nullopt;
}

bool DirectoryIndex::HasDirectory(std::string_view name) const {
  bool found = false;
  ForEachMatch(name, [&](const Entry& e) {
    found = e.is_directory;
    return !found;
  });
  return found;
}

bool DirectoryIndex::AnyListed(bool (*test)(std::string_view name)) const {
  for (const auto& e : listed_)
    if (test(e.name)) return true;
  return false;
}

void DirectoryIndex::Add(std::string_view name, bool is_directory) {
  std::string folded = platform::ToLowerAscii(name);
  added_[folded].push_back({folded, std::string(name), is_directory});
}

}  // namespace tovik
