// A directory listed on a thread of its own from the moment it is asked for, so that the
// listing (mostly the kernel's reading of a large directory) runs beside other work.
#pragma once

#include <future>
#include <string>
#include <string_view>

#include "admin/accounts/directory_index.h"

namespace tovik {

class ListingAhead {
 public:
  // Starts listing `dir` as DirectoryIndex(dir, keep) would.
  explicit ListingAhead(std::string dir, bool (*keep)(std::string_view name) = nullptr);
  // The listing, once it is done; made here when no thread could be had. Once only.
  DirectoryIndex Take();

 private:
  std::string dir_;
  bool (*keep_)(std::string_view name);
  std::future<DirectoryIndex> listing_;  // waited for when dropped
};

}  // namespace tovik
