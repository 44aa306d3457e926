/*
 * Pumps blocks from source to destination; write errors do not stop the loop but surface in the
 * result of Commit().
 */
#include "setup/copy_file_bytes.h"

#include <string_view>

#include "setup/destination_file.h"
#include "setup/source_file.h"

namespace tovik {

bool CopyFileBytes(SourceFile& source, DestinationFile& destination) {
  char block[kCopyBlockSize];
  long n;
  while ((n = source.Read(block, sizeof block)) > 0)
    destination.Write(std::string_view(block, static_cast<size_t>(n)));
  // Zero is the normal end, negative a failed read.
  if (n < 0) {
    destination.Discard();
    return false;
  }
  return destination.Commit();
}

}  // namespace tovik
