// Paces the redraws of a progress display by time: a redraw is due when the interval
// has passed since the last one, however often progress is reported. The clock can be
// replaced (tests script it).
#pragma once

#include <chrono>
#include <functional>

namespace ui {

class RedrawPacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;
  // About thirty redraws a second.
  static constexpr std::chrono::milliseconds kDefaultInterval{33};

  // Without a clock, the steady clock.
  explicit RedrawPacer(Clock clock = {},
                       std::chrono::steady_clock::duration interval = kDefaultInterval);

  // True when a redraw is due now; the caller then redraws and calls Drawn().
  bool Due();
  // Records that the display was redrawn now (also after a redraw that was not due).
  void Drawn();

 private:
  TimePoint Now() const;

  Clock clock_;
  std::chrono::steady_clock::duration interval_;
  TimePoint last_{};
  bool drawn_ = false;
};

}  // namespace ui
