// A site's tree as the tests compare it: every path below the base with its kind, bytes
// and modification time, so that "nothing was written" can be checked whole.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace testing_support {

struct TreeEntry {
  bool dir = false;
  std::string bytes;
  std::int64_t mtime_ns = 0;
  bool operator==(const TreeEntry&) const = default;
};
void PrintTo(const TreeEntry& e, std::ostream* os);

using SiteTree = std::map<std::string, TreeEntry>;  // by path relative to the base

SiteTree SnapshotTree(const std::string& base);

}  // namespace testing_support
