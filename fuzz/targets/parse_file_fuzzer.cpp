// PARSE.DAT: read, written, and read back. A field of spaces alone is read but writes
// an empty value, which the next reading skips; past that, what the program wrote reads
// back to the same fields.
#include <cstdint>
#include <string_view>

#include "admin/accounts/parse_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParseRules rules = ParseParseFile(bytes);
  if (rules.cut_short) return 0;
  ParseRules once = ParseParseFile(FormatParseFile(rules.destination, rules.source));
  ParseRules twice = ParseParseFile(FormatParseFile(once.destination, once.source));
  FUZZ_CHECK(twice.destination == once.destination && twice.source == once.source);
  for (const auto& field : once.destination) FUZZ_CHECK(!field.empty());
  return 0;
}
