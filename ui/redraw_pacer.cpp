/*
 * Compares the clock with the time of the last recorded redraw.
 */
#include "ui/redraw_pacer.h"

namespace ui {

RedrawPacer::RedrawPacer(Clock clock, std::chrono::steady_clock::duration interval)
    : clock_(std::move(clock)), interval_(interval) {}

RedrawPacer::TimePoint RedrawPacer::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// Before the first Drawn() `last_` means nothing, so a redraw is due at once.
bool RedrawPacer::Due() { return !drawn_ || Now() - last_ >= interval_; }

void RedrawPacer::Drawn() {
  last_ = Now();
  drawn_ = true;
}

}  // namespace ui
