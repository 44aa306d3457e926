// The entries of one directory, listed once and looked up without regard to case, so
// that a pass over many accounts does not scan the users directory again per account.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovik {

class DirectoryIndex {
 public:
  // Lists `dir` (which ends with a separator); an unreadable directory lists nothing.
  explicit DirectoryIndex(std::string dir);

  // The path of an existing entry `name`: an exact match first, else an entry equal
  // without regard to case; nullopt when there is none.
  std::optional<std::string> Find(std::string_view name) const;
  // Some entry equal to `name` without regard to case is a directory.
  bool HasDirectory(std::string_view name) const;
  // Records an entry made after the listing.
  void Add(std::string_view name, bool is_directory);

 private:
  struct Entry {
    std::string name;
    bool is_directory;
  };
  std::string dir_;
  std::unordered_map<std::string, std::vector<Entry>> entries_;  // by folded name
};

}  // namespace tovik
