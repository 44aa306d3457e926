// SCHEDULE.DAT: read, the ranges corrected as writing does, and the bytes written; every
// row read must be one that ProcessAt accepts.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "admin/routing/schedule_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ScheduleEntry single;
  if (ParseProcessAt(bytes.substr(0, 16), single)) {
    FUZZ_CHECK(std::find(kDayNames.begin(), kDayNames.end(), single.day) != kDayNames.end());
    FUZZ_CHECK(single.time.size() == 5 && single.time[2] == ':');
  }
  ScheduleFile file = ParseScheduleFile(bytes);
  for (const auto& entry : file.entries)
    FUZZ_CHECK(std::find(kDayNames.begin(), kDayNames.end(), entry.day) != kDayNames.end());
  ScheduleTimers corrected = file.timers;
  CorrectScheduleRanges(corrected);
  if (!file.status.cut_short) {
    ScheduleFile again = ParseScheduleFile(ScheduleFileBytes(file.timers, file.entries));
    FUZZ_CHECK(again.entries == file.entries);
  }
  return 0;
}
