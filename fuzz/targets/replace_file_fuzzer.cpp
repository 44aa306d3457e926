// REPLACE.DAT: read, written, and read back. The last line of a file without a line
// break keeps a final CR in its value, which the written line break then drops (a side
// of that CR alone is then empty, and its rule goes); past that, what the program wrote
// reads back to the same rules.
#include <cstdint>
#include <string_view>

#include "admin/routing/replace_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReplaceFile file = ParseReplaceFile(bytes);
  if (file.status.cut_short) return 0;
  ReplaceFile once = ParseReplaceFile(ReplaceFileBytes(file.rules));
  FUZZ_CHECK(!once.status.cut_short && once.rules.size() <= file.rules.size());
  ReplaceFile twice = ParseReplaceFile(ReplaceFileBytes(once.rules));
  FUZZ_CHECK(twice.rules == once.rules);
  return 0;
}
