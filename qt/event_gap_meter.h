// Measures how long the event thread goes without an event pass: a precise timer of
// 1 ms fires at every pass, so the longest time between two of its firings is the
// longest an input event could have waited (to within a millisecond).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <utility>
#include <vector>

namespace tovik {

class EventGapMeter : public QObject {
 public:
  // Starts measuring; the first firing comes with the first event pass.
  EventGapMeter();

  // Stops measuring: the time since the last pass counts as a gap too.
  void Stop();

  // Milliseconds from the start to the first pass (-1 before it).
  double first_pass_ms() const { return first_ms_; }
  // The longest time between two passes, in milliseconds, and when it ended.
  double longest_gap_ms() const { return longest_ms_; }
  double longest_gap_end_ms() const { return longest_end_ms_; }
  int passes() const { return passes_; }
  // Every gap longer than kNotedGapMs, as (start, end) in milliseconds, in order.
  static constexpr double kNotedGapMs = 50;
  const std::vector<std::pair<double, double>>& long_gaps() const { return long_gaps_; }

 private:
  void Pass();
  void Gap(double now);

  QTimer timer_;
  QElapsedTimer clock_;
  double first_ms_ = -1, last_ms_ = -1, longest_ms_ = 0, longest_end_ms_ = 0;
  int passes_ = 0;
  std::vector<std::pair<double, double>> long_gaps_;
};

}  // namespace tovik
