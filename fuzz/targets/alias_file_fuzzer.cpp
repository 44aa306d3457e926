// ALIAS.DAT: read, and what was read written and read back to the same entries.
#include <cstdint>
#include <string_view>

#include "admin/accounts/alias_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AliasList list = ParseAliasFile(bytes);
  if (list.cut_short) return 0;
  AliasList again = ParseAliasFile(FormatAliasFile(list.entries));
  FUZZ_CHECK(!again.cut_short);
  FUZZ_CHECK(again.entries == list.entries);
  return 0;
}
