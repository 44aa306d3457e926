// RESPOND.DAT (first text) with the AutoCC page's mailing lists (second text, one a line): the
// reading in one go must give what the reading ahead and its finishing give.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/routing/respond_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 2);
  std::vector<std::string> lists;
  if (parts.size() > 1) {
    std::string_view rest = parts[1];
    while (!rest.empty()) {
      size_t nl = rest.find('\n');
      lists.emplace_back(rest.substr(0, nl));
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    }
  }
  RespondFile whole = ParseRespondFile(parts[0], lists);
  RespondFile finished = FinishRespondDraft(ParseRespondDraft(parts[0]), lists);
  FUZZ_CHECK(whole.responders == finished.responders);
  FUZZ_CHECK(whole.status.cut_short == finished.status.cut_short);
  if (!whole.status.cut_short) {
    for (auto& record : whole.responders) TrimResponderTexts(record);
    (void)ParseRespondFile(RespondFileBytes(whole.responders), lists);
  }
  return 0;
}
