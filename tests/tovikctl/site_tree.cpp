/*
 * Records a directory tree by relative path, with the kind, bytes and modification time of each
 * entry, and prints an entry readably when a test comparison fails.
 */
#include "tests/tovikctl/site_tree.h"

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

void PrintTo(const TreeEntry& e, std::ostream* os) {
  *os << (e.dir ? "directory" : "file \"" + e.bytes + "\"") << " @" << e.mtime_ns;
}

SiteTree SnapshotTree(const std::string& base) {
  SiteTree t;
  for (const auto& e : fs::recursive_directory_iterator(base)) {
    struct stat st;
    ::lstat(e.path().c_str(), &st);
    TreeEntry x;
    x.dir = S_ISDIR(st.st_mode);
    // A link is neither file nor directory to lstat, so it gets no bytes.
    if (S_ISREG(st.st_mode)) x.bytes = ReadFile(e.path());
    x.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    t[fs::relative(e.path(), base).string()] = x;
  }
  return t;
}

}  // namespace testing_support
