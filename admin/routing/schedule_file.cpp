/*
 * Converts the schedule between its text form and a set of timers plus a list of day and time
 * rows. Reading takes the setting lines one by one, drops malformed schedule rows and puts the
 * last accepted one at the top. Writing goes through one template that corrects a copy of the
 * numbers and then lists the rows from the bottom up, so reading the result gives the rows in
 * their former order.
 */
#include "admin/routing/schedule_file.h"

#include <algorithm>
#include <iterator>

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

// Only a negative value takes below_zero, and a value over top is cut to top. With 1 and 1439, -5
// gives 1, 2000 gives 1439 and 0 stays 0.
std::int32_t Corrected(std::int32_t value, std::int32_t below_zero, std::int32_t top) {
  if (value < 0) return below_zero;
  return std::min(value, top);
}

}  // namespace

// The length is tested first, which makes the fixed positions below valid to read; entry is
// written only when the whole value is accepted.
bool ParseProcessAt(std::string_view value, ScheduleEntry& entry) {
  if (value.size() != 8 || value[2] != ' ' || value[5] != ':') return false;
  if (value[7] != '0' && value[7] != '5') return false;
  std::int32_t minute = ConvertNumber(value.substr(6, 2));
  std::int32_t hour = ConvertNumber(value.substr(3, 2));
  if (minute < 0 || minute > 59 || hour < 0 || hour > 23) return false;
  // Two letters are enough to tell the days apart, as in Tu and Th or Sa and Su; an unknown pair
  // falls out of the loop and is refused.
  for (std::string_view day : kDayNames) {
    if (platform::FoldAscii(value[0]) != platform::FoldAscii(day[0]) ||
        platform::FoldAscii(value[1]) != platform::FoldAscii(day[1]))
      continue;
    entry.day = std::string(day);
    // Rebuilt digit by digit to keep leading zeros: hour 8 and minute 5 give 08:05.
    entry.time = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                  static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    return true;
  }
  return false;
}

ScheduleFile ParseScheduleFile(std::string_view bytes) {
  ScheduleFile file;
  ScheduleTimers& t = file.timers;
  std::vector<ScheduleEntry> bottom_up;      // each accepted row goes on top of the list
  bottom_up.reserve(LineCountBound(bytes));  // a row to a line: about the room needed
  ForEachSettingView(bytes, file.status, [&](std::string_view key, std::string_view value) {
    // The schedule's rows are most of the file: their key is tried first (the names
    // differ, so the order of the tries changes nothing else).
    if (KeyEquals(key, "ProcessAt")) {
      // A row that does not parse is dropped, and the rest of the file is still read.
      ScheduleEntry entry;
      if (ParseProcessAt(value, entry)) bottom_up.push_back(std::move(entry));
    } else if (KeyEquals(key, "ProcessLocal")) {
      t.processLocal = ConvertNumber(value);
    } else if (KeyEquals(key, "ProcessRemote")) {
      t.processRemote = ConvertNumber(value);
    } else if (KeyEquals(key, "MaxWaitingMail")) {
      t.maxWaitingMail = ConvertNumber(value);
    } else if (KeyEquals(key, "MaxMailAge")) {
      t.maxMailAge = ConvertNumber(value);
    } else if (KeyEquals(key, "InboundPOPProcessing")) {
      // Just the first letter decides, and any other text falls back to WithLocal.
      t.inboundPOPProcessing = StartsWithLetter(value, 'P')   ? InboundProcessing::Polled
                               : StartsWithLetter(value, 'S') ? InboundProcessing::Scheduled
                                                              : InboundProcessing::WithLocal;
    } else if (KeyEquals(key, "OutboundSMTPProcessing")) {
      t.outboundSMTPProcessing = StartsWithLetter(value, 'M') ? OutboundProcessing::MessageAge
                                 : StartsWithLetter(value, 'N')
                                     ? OutboundProcessing::nMessagesWaiting
                                     : OutboundProcessing::Scheduled;
    } else if (KeyEquals(key, "POPWithSMTPConnect")) {
      // Can only switch the setting off: any other value changes nothing, so a later line cannot
      // turn it on again.
      if (StartsWithLetter(value, 'N')) t.popWithSMTPConnect = false;
    }
  });
  // Lines Mo 08:00 then Tu 09:00 come out with Tuesday as the top row.
  std::reverse(bottom_up.begin(), bottom_up.end());
  file.entries = std::move(bottom_up);
  return file;
}

ScheduleFile ReadScheduleFile(const std::string& config_dir, platform::FileSystem& fs) {
  return ReadConfigDirFileWith<ScheduleFile>(config_dir, kScheduleFileName, ParseScheduleFile, fs);
}

void CorrectScheduleRanges(ScheduleTimers& t) {
  t.processLocal = Corrected(t.processLocal, 1, 1439);
  t.processRemote = Corrected(t.processRemote, 1, 1439);
  t.maxWaitingMail = Corrected(t.maxWaitingMail, 0, 100);
  t.maxMailAge = Corrected(t.maxMailAge, 0, 239);
}

namespace {

// Entries may hold owned strings or views, since each day is read through a string_view and each
// time is only appended.
template <class Entries>
void WriteScheduleLines(ConfigWriter& out, const ScheduleTimers& timers, const Entries& entries) {
  // Works on a copy, so the caller's timers keep their uncorrected values.
  ScheduleTimers t = timers;
  CorrectScheduleRanges(t);
  out.Section("Timers");
  out.Number("ProcessLocal", t.processLocal);
  out.Number("ProcessRemote", t.processRemote);
  out.Setting("InboundPOPProcessing", t.inboundPOPProcessing == InboundProcessing::Polled ? "Polled"
                                      : t.inboundPOPProcessing == InboundProcessing::Scheduled
                                          ? "Scheduled"
                                          : "WithLocal");
  out.Number("MaxWaitingMail", t.maxWaitingMail);
  out.Number("MaxMailAge", t.maxMailAge);
  out.Setting("OutboundSMTPProcessing",
              t.outboundSMTPProcessing == OutboundProcessing::nMessagesWaiting ? "nMessagesWaiting"
              : t.outboundSMTPProcessing == OutboundProcessing::Scheduled      ? "Scheduled"
                                                                               : "MessageAge");
  out.YesNo("POPWithSMTPConnect", t.popWithSMTPConnect);
  out.Section("Schedule");
  std::string at;
  // Bottom row first, to undo the reversal in ParseScheduleFile. Monday is cut to Mo, giving
  // values such as Mo 08:05.
  for (auto row = entries.rbegin(); row != entries.rend(); ++row) {
    std::string_view day = row->day;
    at.assign(day.substr(0, 2)).append(" ").append(row->time);
    out.Setting("ProcessAt", at);
  }
}

}  // namespace

std::string ScheduleFileBytes(const ScheduleTimers& timers,
                              const std::vector<ScheduleEntry>& entries) {
  ConfigWriter out;
  WriteScheduleLines(out, timers, entries);
  return out.Take();
}

std::string ScheduleFileBytesOfRows(const ScheduleTimers& timers,
                                    const std::vector<ScheduleEntryView>& entries) {
  ConfigWriter out;
  WriteScheduleLines(out, timers, entries);
  return out.Take();
}

bool WriteScheduleFile(const std::string& config_dir, const ScheduleTimers& timers,
                       const std::vector<ScheduleEntry>& entries, std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kScheduleFileName,
      [&](ConfigWriter& out) { WriteScheduleLines(out, timers, entries); }, error, fs);
}

}  // namespace tovik
