/*
 * Handles the schedule's two halves: a set of timers described by table rows, and a list of weekly
 * times, each a day and an HH:MM text. Reading checks both strictly, because import later picks a
 * time's parts from drop-downs. Import types and checks the timers first, then rebuilds the list
 * of times.
 */
#include "admin/script/part_schedule.h"

#include <algorithm>
#include <cctype>

#include "admin/routing/schedule_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageSchedule;
using T = tovik::ScheduleTimers;
using E = tovik::ScheduleEntry;
using K = FieldKind;

// The ranges SCHEDULE.DAT keeps its timers in; a value outside would be written as
// another one.
constexpr std::int64_t kMinutesMax = 1439, kWaitingMax = 100, kAgeMax = 239;
// The buttons of the page's radio groups, in the order of their names.
constexpr int kInboundIds[] = {P::kIdInboundWithLocal, P::kIdInboundScheduled,
                               P::kIdInboundPolled};
constexpr int kOutboundIds[] = {P::kIdOutboundScheduled, P::kIdOutboundWaiting, P::kIdOutboundAge};
// The list sits beside the timers in the same object but is no member of ScheduleTimers, so it has
// no row and is handled by hand.
constexpr const char* kTimesKey = "times";

// EnumChoice uses an enumerator's number as the index into both names and buttons, so the
// enumerators must count from 0 in the order of those arrays.
const Field<T> kRows[] = {
    {.key = "process_local_every", .kind = K::kNumber, .control = P::kIdProcessLocal,
     .member = &T::processLocal, .lowest = 0, .highest = kMinutesMax},
    {.key = "inbound_pop", .kind = K::kChoice, .member = EnumChoice<&T::inboundPOPProcessing>(),
     .names = kInboundNames, .buttons = kInboundIds},
    {.key = "process_remote_every", .kind = K::kNumber, .control = P::kIdProcessRemote,
     .member = &T::processRemote, .lowest = 0, .highest = kMinutesMax},
    {.key = "pop_with_smtp_connect", .kind = K::kFlag, .control = P::kIdPopWithSmtp,
     .member = &T::popWithSMTPConnect},
    {.key = "outbound_smtp", .kind = K::kChoice,
     .member = EnumChoice<&T::outboundSMTPProcessing>(), .names = kOutboundNames,
     .buttons = kOutboundIds},
    {.key = "max_waiting_mail", .kind = K::kNumber, .control = P::kIdMaxWaitingMail,
     .member = &T::maxWaitingMail, .lowest = 0, .highest = kWaitingMax},
    {.key = "max_mail_age", .kind = K::kNumber, .control = P::kIdMaxMailAge,
     .member = &T::maxMailAge, .lowest = 0, .highest = kAgeMax},
};

// No controls here: these rows serve reading and export, while import sets the day boxes and the
// drop-downs itself.
const Field<E> kTimeRows[] = {
    {.key = "day", .kind = K::kText, .member = &E::day},
    {.key = "time", .kind = K::kText, .member = &E::time},
};

// Looks for duplicates in the times already stored in the document, so the caller must append each
// entry before it reads the next.
bool ReadTime(DocumentReader& in, const Json& j, const std::string& path, const Document& d,
              E& e) {
  if (!ReadRecord<E>(in, j, path, kTimeRows, e)) return false;
  if (std::find(tovik::kDayNames.begin(), tovik::kDayNames.end(), e.day) == tovik::kDayNames.end())
    return in.Fail(path + ".day", "expected a day name from Monday to Sunday");
  auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(e.time[i])) != 0; };
  // The length is tested first, which keeps the indexes that follow inside the text; "7:05" stops
  // there with four characters.
  bool hhmm = e.time.size() == 5 && e.time[2] == ':' && digit(0) && digit(1) && digit(3) &&
              digit(4);
  // The pattern has passed by now, so stoi sees exactly two digits and cannot throw. "23:55" is
  // the latest time accepted; "12:57" fails because 57 is above 55, "08:03" because 3 is no
  // multiple of 5.
  if (!hhmm || std::stoi(e.time.substr(0, 2)) > 23 || std::stoi(e.time.substr(3)) > 55 ||
      std::stoi(e.time.substr(3)) % 5 != 0)
    return in.Fail(path + ".time", "expected HH:MM, a minute that ends in 0 or 5");
  if (std::find(d.times.begin(), d.times.end(), e) != d.times.end())
    return in.Fail(path, "this time is given twice");
  return true;
}

}  // namespace

bool ReadSchedulePart(DocumentReader& in, const Json& j, Document& d) {
  // ReadRecord would refuse "times" as an unknown key, so the keys are checked here with it added
  // and the rows are read singly.
  std::vector<std::string> keys = RequiredKeys<T>(kRows);
  keys.push_back(kTimesKey);
  if (!in.Object(j, "schedule", keys) || !in.Required(j, "schedule", keys)) return false;
  for (const auto& f : kRows)
    if (!ReadField<T>(in, j, "schedule", f, d.timers)) return false;
  const Json& times = j[kTimesKey];
  if (!times.is_array()) return in.Fail("schedule.times", "expected an array");
  for (size_t i = 0; i < times.size(); ++i) {
    E e;
    if (!ReadTime(in, times[i], At("schedule.times", i), d, e)) return false;
    d.times.push_back(std::move(e));
  }
  return true;
}

Json TakeSchedulePart(SiteEdit& s) {
  auto& page = s.Page<P>();
  Json out = FieldsJson<T>(page.Timers(), kRows);
  Json times = Json::array();
  for (const auto& e : page.Entries()) times.push_back(FieldsJson<E>(e, kTimeRows));
  out[kTimesKey] = std::move(times);
  return out;
}

bool MakeSchedulePart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "schedule");
  if (SameFields<T>(page.Timers(), d.timers, kRows) && page.Entries() == d.times) return true;
  if (!s.Show(page)) return false;
  // The page's check on leaving runs inside the watch, so its message counts as a refusal. This
  // comes before the list is cleared: refused timers leave the weekly times as they were.
  bool ok = Watched(s, "schedule", [&] {
    TypeFields<T>(page, d.timers, kRows);
    page.OnKillActive();
  });
  if (!ok) return false;
  RemoveAllRows(page, P::kIdList, P::kIdRemove);
  for (const auto& e : d.times) {
    // All seven boxes are set, not just the wanted one; otherwise Monday's tick would remain when
    // a Tuesday entry follows. The box ids must be consecutive, in the order of kDayNames.
    for (int i = 0; i < 7; ++i)
      SetCheck(page, P::kIdMonday + i, tovik::kDayNames[static_cast<size_t>(i)] == e.day);
    // The time is split over two drop-downs whose entries are themselves full times: "14:35"
    // selects "14:00" and "00:35".
    page.UserSelectEntry(P::kIdHour, page.FindStringExact(P::kIdHour, e.time.substr(0, 2) + ":00"));
    page.UserSelectEntry(P::kIdMinute, page.FindStringExact(P::kIdMinute, "00:" + e.time.substr(3)));
    page.UserClick(P::kIdAdd);
  }
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
