#include "admin/accounts/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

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

using platform::FoldedHash;

constexpr uint64_t kTagBits = ~uint64_t{UINT32_MAX};

}  // namespace

DirectoryIndex::DirectoryIndex(std::string dir, bool (*keep)(std::string_view name))
    : dir_(std::move(dir)) {
  // The names go into one buffer and a table of folded names, with no string and no sort
  // per entry: on a users directory of 100,000 mailboxes, listing it and looking every
  // mailbox up takes 53 ms instead of 120 with a sorted array of folded copies
  // (BM_DirectoryIndex).
  if (DIR* d = ::opendir(dir_.empty() ? "." : dir_.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (IsDotOrDotDot(e->d_name)) continue;
      const size_t size = std::strlen(e->d_name);
      if (keep && !keep(std::string_view(e->d_name, size))) continue;
      listed_.push_back({names_.size(), static_cast<uint32_t>(size), kNone, IsDirectory(d, *e)});
      names_.append(e->d_name, size);
    }
    ::closedir(d);
  }
  size_t table = 16;
  while (table < 2 * listed_.size()) table *= 2;
  slots_.assign(table, 0);
  mask_ = table - 1;
  for (uint32_t i = 0; i < listed_.size(); ++i) {
    const std::string_view name = NameOf(listed_[i]);
    const uint64_t hash = FoldedHash(name);
    for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
      if (slots_[s] == 0) {
        slots_[s] = (hash & kTagBits) | (i + 1);
        break;
      }
      if ((slots_[s] & kTagBits) != (hash & kTagBits)) continue;
      uint32_t at = static_cast<uint32_t>(slots_[s]) - 1;
      if (!platform::EqualsIgnoringCase(NameOf(listed_[at]), name)) continue;
      // Names equal without regard to case keep their listing order.
      while (listed_[at].next_same != kNone) at = listed_[at].next_same;
      listed_[at].next_same = i;
      break;
    }
  }
}

uint32_t DirectoryIndex::FirstListed(std::string_view name) const {
  const uint64_t hash = FoldedHash(name);
  for (size_t s = hash & mask_; slots_[s] != 0; s = (s + 1) & mask_) {
    if ((slots_[s] & kTagBits) != (hash & kTagBits)) continue;
    const uint32_t at = static_cast<uint32_t>(slots_[s]) - 1;
    if (platform::EqualsIgnoringCase(NameOf(listed_[at]), name)) return at;
  }
  return kNone;
}

template <typename Visit>
void DirectoryIndex::ForEachMatch(std::string_view name, Visit visit) const {
  for (uint32_t at = FirstListed(name); at != kNone; at = listed_[at].next_same)
    if (!visit(NameOf(listed_[at]), listed_[at].is_directory)) return;
  if (added_.empty()) return;
  auto added = added_.find(platform::ToLowerAscii(name));
  if (added == added_.end()) return;
  for (const auto& e : added->second)
    if (!visit(std::string_view(e.name), e.is_directory)) return;
}

std::optional<std::string> DirectoryIndex::Find(std::string_view name) const {
  std::optional<std::string_view> first, exact;
  ForEachMatch(name, [&](std::string_view entry, bool) {
    if (!first) first = entry;
    if (entry == name) exact = entry;
    return !exact;
  });
  if (exact) return dir_ + std::string(*exact);
  if (first) return dir_ + std::string(*first);
  return std::nullopt;
}

bool DirectoryIndex::HasDirectory(std::string_view name) const {
  bool found = false;
  ForEachMatch(name, [&](std::string_view, bool is_directory) {
    found = is_directory;
    return !found;
  });
  return found;
}

bool DirectoryIndex::AnyListed(bool (*test)(std::string_view name)) const {
  for (const auto& e : listed_)
    if (test(NameOf(e))) return true;
  return false;
}

void DirectoryIndex::Add(std::string_view name, bool is_directory) {
  added_[platform::ToLowerAscii(name)].push_back({std::string(name), is_directory});
}

}  // namespace tovik
