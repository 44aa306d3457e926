/*
 * Serves the time and pseudo-random draws from one process-wide object, and separately turns a
 * count of seconds into local calendar fields.
 */
#include "platform/clock.h"

#include <ctime>
#include <random>

namespace platform {
namespace {

class RealClock : public Clock {
 public:
  RealClock() : engine_(std::random_device{}()) {}
  std::int64_t Now() override { return static_cast<std::int64_t>(std::time(nullptr)); }
  int Random() override { return std::uniform_int_distribution<int>(0, 32767)(engine_); }

 private:
  std::minstd_rand engine_;
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

LocalTime ToLocalTime(std::int64_t seconds) {
  ::tzset();  // TZ may have changed since the last call
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  LocalTime out;
  // A year too large for tm fails here, and the caller gets the defaults: 1970-01-01 00:00:00 with
  // offset 0.
  if (!::localtime_r(&t, &tm)) return out;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  out.utc_offset_seconds = tm.tm_gmtoff;
  return out;
}

}  // namespace platform
