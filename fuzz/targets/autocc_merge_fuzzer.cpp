// AUTOCC.DAT (first text) with the server's Subscrbe.dat (second text) merged in, as the AutoCC
// page reads them from the configuration directory and saves them; and the file's own
// reading and writing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/autocc_file.h"
#include "admin/accounts/subscription_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 2);

  AutoCcList parsed = ParseAutoCcFile(parts[0]);
  if (!parsed.cut_short) (void)ParseAutoCcFile(FormatAutoCcFile(parsed.entries));
  if (parts.size() > 1) (void)ApplySubscriptions(parts[1], parsed.entries);

  const std::string config = fuzzing::FreshScratchDirectory() + "Config/";
  std::filesystem::create_directories(config);
  fuzzing::WriteScratchFile(config + kAutoCcFileName, parts[0]);
  if (parts.size() > 1) fuzzing::WriteScratchFile(config + kSubscriptionFileName, parts[1]);
  AutoCcList list = ReadAutoCcFile(config);
  (void)WriteAutoCcFile(config, list);
  // A Subscrbe.dat with lines ended by CR alone was not read whole: it is never removed.
  if (parts.size() > 1) {
    std::vector<AutoCcEntry> entries;
    bool cr_line_ends = false;
    (void)ApplySubscriptions(parts[1], entries, &cr_line_ends);
    if (cr_line_ends) FUZZ_CHECK(std::filesystem::exists(config + kSubscriptionFileName));
  }
  return 0;
}
