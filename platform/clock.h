// The clock and time zone as the send client needs them: seconds since 1970 UTC, the
// local broken-down time with its offset from UTC, and a pseudo-random integer source.
// Callers take a Clock so tests can fix the time and the random draw.
#pragma once

#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 1970;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  long utc_offset_seconds = 0;  // local minus UTC, daylight saving included
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t Now() = 0;
  // A pseudo-random integer from 0 to 32767.
  virtual int Random() = 0;
};

// The system clock and a generator seeded once per process.
Clock& SystemClock();

// The local time of `seconds` (in the zone of TZ, as the C library sees it).
LocalTime ToLocalTime(std::int64_t seconds);

}  // namespace platform
