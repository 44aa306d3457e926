// REPLACE.DAT: read, and what was read written and read back to the same rules.
#include <cstdint>
#include <string_view>

#include "admin/routing/replace_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReplaceFile file = ParseReplaceFile(bytes);
  if (file.status.cut_short) return 0;
  ReplaceFile again = ParseReplaceFile(ReplaceFileBytes(file.rules));
  FUZZ_CHECK(again.rules == file.rules);
  return 0;
}
