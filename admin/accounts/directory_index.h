// The entries of one directory, listed once and looked up without regard to case, so
// that a pass over many accounts does not scan the users directory again per account.
#pragma once

#include <sys/stat.h>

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
  explicit DirectoryIndex(std::string dir);

  // No entry of the directory was made, removed or renamed since the listing, as its
  // times tell. Only a listing of a directory left alone for a while before it was
  // taken can tell: a change in the same clock tick as the one before it would not show.
  bool Unchanged() const;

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
  // The directory's identity and times when listed; none when they cannot vouch for it.
  struct Stamp {
    dev_t device;
    ino_t inode;
    timespec modified, changed;
    bool operator==(const Stamp& o) const;
  };
  static std::optional<Stamp> StampOf(const std::string& dir);
  std::optional<Stamp> stamp_;
  // The listed names one after another, their entries in listing order, and an open
  // table of the first entry of each group of names equal without regard to case.
  std::string names_;
  std::vector<Listed> listed_;
  std::vector<uint32_t> slots_;  // an entry's index + 1; 0: empty
  size_t mask_ = 0;
  std::unordered_map<std::string, std::vector<Added>> added_;  // by folded name
};

}  // namespace tovik
