// The entries of one directory, listed once and looked up without regard to case, so
// that a pass over many accounts does not scan the users directory again per account.
#pragma once

#include <cstdint>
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
  // pass give the same answers, and the rest of a large directory costs no table.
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
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Listed {
    size_t offset;       // of the name in names_
    uint32_t size;       // of the name
    uint32_t next_same;  // the next listed entry equal without regard to case, or kNone
    bool is_directory;
  };
  struct Added {
    std::string name;
    bool is_directory;
  };
  std::string_view NameOf(const Listed& e) const { return {names_.data() + e.offset, e.size}; }
  // The first listed entry equal to `name` without regard to case, or kNone.
  uint32_t FirstListed(std::string_view name) const;
  // The entries equal to `name` without regard to case, listed ones first, each group
  // in the order it was recorded; `visit` returns false to stop.
  template <typename Visit>
  void ForEachMatch(std::string_view name, Visit visit) const;

  std::string dir_;
  std::string names_;           // the listed names one after another
  std::vector<Listed> listed_;  // in listing order
  // An open table of the first entry of each group of names equal without regard to
  // case. A slot holds the name's hash in its high half and the entry's index + 1 in
  // its low half (0: empty), so that a probe that misses reads no entry.
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  std::unordered_map<std::string, std::vector<Added>> added_;  // by folded name
};

}  // namespace tovik
