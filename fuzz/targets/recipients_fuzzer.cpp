// The To line (first text) with a default domain (second text): every recipient is a non-empty
// text, and one without a space, comma or semicolon when the default domain holds none
// (it is taken from the settings as it stands).
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "sendclient/recipient_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 2);
  std::string_view domain = parts.size() > 1 ? parts[1] : std::string_view();
  auto list = ParseRecipients(parts[0], domain);
  if (!list) return 0;
  FUZZ_CHECK(list->size() <= parts[0].size());
  bool plain_domain = domain.find_first_of(" ,;") == std::string_view::npos;
  for (const auto& recipient : *list) {
    FUZZ_CHECK(!recipient.empty());
    if (plain_domain) FUZZ_CHECK(recipient.find_first_of(" ,;") == std::string::npos);
  }
  return 0;
}
