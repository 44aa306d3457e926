/*
 * Every timer firing runs Pass, which hands the time since the previous firing to Gap; Gap keeps
 * the longest stretch and lists the long ones.
 */
#include "qt/event_gap_meter.h"

namespace tovik {

EventGapMeter::EventGapMeter() {
  clock_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Pass(); });
  timer_.start();
}

void EventGapMeter::Stop() {
  if (!timer_.isActive()) return;
  timer_.stop();
  // With no pass yet, last_ms_ is still -1 and there is no start to measure from.
  if (last_ms_ >= 0) Gap(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
}

void EventGapMeter::Pass() {
  const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
  ++passes_;
  if (last_ms_ < 0)
    first_ms_ = now;
  else
    Gap(now);
  last_ms_ = now;
}

void EventGapMeter::Gap(double now) {
  if (now - last_ms_ > kNotedGapMs) long_gaps_.emplace_back(last_ms_, now);
  if (now - last_ms_ <= longest_ms_) return;
  longest_ms_ = now - last_ms_;
  longest_end_ms_ = now;
}

}  // namespace tovik
