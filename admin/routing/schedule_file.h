// SCHEDULE.DAT: the processing timers and the weekly list of scheduled times, with the
// reader, the range corrections applied at writing, and the writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr std::string_view kScheduleFileName = "SCHEDULE.DAT";

// Day names as the list shows them, Monday first.
inline constexpr std::array<std::string_view, 7> kDayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

enum class InboundProcessing { WithLocal, Scheduled, Polled };
enum class OutboundProcessing { Scheduled, nMessagesWaiting, MessageAge };

struct ScheduleTimers {
  std::int32_t processLocal = 1;
  InboundProcessing inboundPOPProcessing = InboundProcessing::WithLocal;
  std::int32_t processRemote = 60;
  bool popWithSMTPConnect = true;
  OutboundProcessing outboundSMTPProcessing = OutboundProcessing::Scheduled;
  std::int32_t maxWaitingMail = 0;
  std::int32_t maxMailAge = 15;
};

// One row of the weekly list: the full day name and "HH:MM".
struct ScheduleEntry {
  std::string day;
  std::string time;
  bool operator==(const ScheduleEntry&) const = default;
};
// A row's texts held elsewhere (a list's cells).
struct ScheduleEntryView {
  std::string_view day;
  std::string_view time;
};

struct ScheduleFile {
  ScheduleTimers timers;
  std::vector<ScheduleEntry> entries;  // top row first
  ReadStatus status;
};

// Accepts a ProcessAt value ("Mo 08:05": a day of two letters in either case, a space,
// hour 0-23, ':', minute 0-59 ending in 0 or 5, eight characters in all) and gives the
// row it stands for; false for any other value.
bool ParseProcessAt(std::string_view value, ScheduleEntry& entry);

// Rows come out in the order in which the file lists them. No range correction is made.
ScheduleFile ParseScheduleFile(std::string_view bytes);
// Reads SCHEDULE.DAT from the configuration directory; a missing file gives the defaults.
ScheduleFile ReadScheduleFile(const std::string& config_dir,
    platform::FileSystem& fs = platform::RealDisk());

// Brings the four numbers into their ranges as writing does; the page keeps the result.
void CorrectScheduleRanges(ScheduleTimers& timers);

// The file's bytes, with the numbers range-corrected and the rows written from the bottom
// row upward (the reader puts each row on top, so the list reads back as it stood).
std::string ScheduleFileBytes(const ScheduleTimers& timers,
                              const std::vector<ScheduleEntry>& entries);
std::string ScheduleFileBytesOfRows(const ScheduleTimers& timers,
                                    const std::vector<ScheduleEntryView>& entries);
bool WriteScheduleFile(const std::string& config_dir, const ScheduleTimers& timers,
                       const std::vector<ScheduleEntry>& entries, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
