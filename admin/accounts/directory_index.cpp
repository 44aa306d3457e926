#include "admin/accounts/directory_index.h"

#include <filesystem>
#include <system_error>

namespace tovik {
namespace {

std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

DirectoryIndex::DirectoryIndex(std::string dir) : dir_(std::move(dir)) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir_.empty() ? "." : dir_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    bool is_dir = it->is_directory(type_ec);
    Add(it->path().filename().string(), is_dir);
  }
}

std::optional<std::string> DirectoryIndex::Find(std::string_view name) const {
  auto it = entries_.find(Folded(name));
  if (it == entries_.end()) return std::nullopt;
  for (const auto& e : it->second)
    if (e.name == name) return dir_ + e.name;
  return dir_ + it->second.front().name;
}

bool DirectoryIndex::HasDirectory(std::string_view name) const {
  auto it = entries_.find(Folded(name));
  if (it == entries_.end()) return false;
  for (const auto& e : it->second)
    if (e.is_directory) return true;
  return false;
}

void DirectoryIndex::Add(std::string_view name, bool is_directory) {
  entries_[Folded(name)].push_back({std::string(name), is_directory});
}

}  // namespace tovik
