#include "admin/accounts/directory_index.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"

namespace tovik {
namespace {

bool FoldedLess(std::string_view a, std::string_view b) {
  return platform::CompareIgnoringCase(a, b) < 0;
}

}  // namespace

DirectoryIndex::DirectoryIndex(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir_.empty() ? "." : dir_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    bool is_dir = it->is_directory(type_ec);
    listed_.push_back({it->path().filename().string(), is_dir});
  }
  // Stable: names equal without regard to case keep their listing order.
  std::stable_sort(listed_.begin(), listed_.end(), [](const Entry& a, const Entry& b) {
    return FoldedLess(a.name, b.name);
  });
}

template <typename Visit>
void DirectoryIndex::ForEachMatch(std::string_view name, Visit visit) const {
  auto it = std::lower_bound(listed_.begin(), listed_.end(), name,
                             [](const Entry& e, std::string_view n) { return FoldedLess(e.name, n); });
  for (; it != listed_.end() && platform::EqualsIgnoringCase(it->name, name); ++it)
    if (!visit(*it)) return;
  if (added_.empty()) return;
  auto added = added_.find(platform::ToLowerAscii(name));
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

void DirectoryIndex::Add(std::string_view name, bool is_directory) {
  added_[platform::ToLowerAscii(name)].push_back({std::string(name), is_directory});
}

}  // namespace tovik
