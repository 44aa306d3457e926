// The installer's copy loop: blocks of 4,096 bytes from the source to the destination
// until a read gives nothing.
#pragma once

#include <cstddef>

namespace tovik {

class DestinationFile;
class SourceFile;

inline constexpr size_t kCopyBlockSize = 4096;

// Copies and commits the destination. False when a read or a write failed part-way;
// the destination is then not replaced.
bool CopyFileBytes(SourceFile& source, DestinationFile& destination);

}  // namespace tovik
