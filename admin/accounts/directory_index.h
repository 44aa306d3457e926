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
  // With `keep`, only the names it passes are listed: the look-ups of names it would
  // pass give the same answers, and a large directory is not sorted for a few entries.
  explicit DirectoryIndex(std::string dir, bool (*keep)(std::string_view name) = nullptr);

  // The path of an existing entry `name`: an exact match first, else an entry equal
  // without regard to case (the first listed); nullopt when there is none.
  std::optional<std::string> Find(std::string_view name) const;
  // Some entry equal to `name` without regard to case is a directory.
  bool HasDirectory(std::string_view name) const;
  // Some listed name passes `test`.
  bool AnyListed(bool (*test)(std::string_view name)) const;
  // Records an entry made after the listing.
  void Add(std::string_view name, bool is_directory);

 private:
  struct Entry {
    std::string folded;  // the name in lower case, by which entries are sorted
    std::string name;
    bool is_directory;
  };
  // The entries equal to `name` without regard to case, listed ones first, each group
  // in the order it was recorded.
  template <typename Visit>
  void ForEachMatch(std::string_view name, Visit visit) const;

  std::string dir_;
  // The listing in one array sorted by folded name: a pass over a large users
  // directory then touches a few contiguous pages instead of a node per entry.
  std::vector<Entry> listed_;
  std::unordered_map<std::string, std::vector<Entry>> added_;  // by folded name
};

}  // namespace tovik
