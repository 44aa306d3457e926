// ALIAS.DAT: read, written, and read back. The last line of a file without a line
// break keeps a final CR in its value, which the written line break then drops (a text
// of that CR alone is then empty, and its entry goes); past that, what the program
// wrote reads back to the same entries.
#include <cstdint>
#include <string_view>

#include "admin/accounts/alias_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AliasList list = ParseAliasFile(bytes);
  if (list.cut_short) return 0;
  AliasList once = ParseAliasFile(FormatAliasFile(list.entries));
  FUZZ_CHECK(!once.cut_short && once.entries.size() <= list.entries.size());
  AliasList twice = ParseAliasFile(FormatAliasFile(once.entries));
  FUZZ_CHECK(twice.entries == once.entries);
  return 0;
}
