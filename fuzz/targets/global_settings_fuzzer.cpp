// TOVIK.DAT: the settings read over the defaults, and the 61 lines written for them.
// What the program wrote, read and written again, gives the same bytes once the
// reader's own corrections (a SafeFileTTL of 0 reads back as 1) have been made.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "admin/core/global_settings.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  GlobalSettings settings;
  ReadStatus status;
  ApplyGlobalSettings(settings, bytes, status);
  std::string written = FormatGlobalSettings(settings);
  if (status.cut_short) return 0;
  auto rewrite = [](const std::string& bytes) {
    GlobalSettings again;
    ReadStatus again_status;
    ApplyGlobalSettings(again, bytes, again_status);
    return FormatGlobalSettings(again);
  };
  std::string second = rewrite(written);
  FUZZ_CHECK(rewrite(second) == second);
  return 0;
}
