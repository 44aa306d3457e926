// An input file merged into another (an update file, Subscrbe.dat) that is removed
// once the merged result has been written, unless it changed since it was read.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/files.h"

namespace tovik {

struct ConsumedFile {
  std::string path;
  platform::FileStamp stamp;  // size and modification time when it was read
};

// Takes the stamp of a file about to be read; false when it cannot be taken.
bool StampFile(const std::string& path, ConsumedFile& out, platform::FileSystem& fs = platform::RealDisk());

// Removes the file when its size and time are still those taken at reading; a file
// that changed meanwhile is kept to be merged next time. True when it was removed.
bool RemoveIfUnchanged(const ConsumedFile& file, platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
