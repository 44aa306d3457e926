#include "admin/accounts/progress_relay.h"

#include <chrono>

namespace tovik {
namespace {

// How long the calling thread waits for a report before it lets events through anyway.
constexpr std::chrono::milliseconds kPoll{10};

}  // namespace

ProgressRelay::Reports& ProgressRelay::Current() {
  if (pending_.empty()) pending_.emplace_back();
  return pending_.back();
}

void ProgressRelay::BeginPhase(std::string_view text, int range_max) {
  {
    std::lock_guard lock(mutex_);
    Reports& r = pending_.emplace_back();
    r.begins = true;
    r.text = text;
    r.range_max = range_max;
  }
  changed_.notify_one();
}

void ProgressRelay::SetPosition(int position) {
  {
    std::lock_guard lock(mutex_);
    Reports& r = Current();
    r.has_position = true;
    r.position = position;
  }
  // Positions and counts wake nobody: the calling thread looks every kPoll anyway, and
  // a wake-up per report cost `apply` on 100,000 accounts a sixth of its time (0.224 s
  // against 0.188 s, medians of 21 runs on two cores).
}

void ProgressRelay::SetCount(int count) {
  {
    std::lock_guard lock(mutex_);
    Reports& r = Current();
    r.has_count = true;
    r.count = count;
  }
  // As for positions: no wake-up.
}

void ProgressRelay::Finish() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_one();
}

bool ProgressRelay::ShowUntilFinished(ReadProgress& display) {
  bool stop = false;
  for (;;) {
    std::vector<Reports> batch;
    bool finished;
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, kPoll, [this] { return finished_ || !pending_.empty(); });
      batch.swap(pending_);
      finished = finished_;
    }
    for (const Reports& r : batch) {
      if (stop) break;
      if (r.begins) display.BeginPhase(r.text, r.range_max);
      if (r.has_position) display.SetPosition(r.position);
      if (r.has_count) display.SetCount(r.count);
      // The reading asks at every report; so does its display here.
      if ((r.has_position || r.has_count) && display.CancelRequested()) stop = true;
    }
    if (!stop && display.CancelRequested()) stop = true;
    if (stop) cancelled_.store(true, std::memory_order_relaxed);
    if (finished) return stop;
  }
}

}  // namespace tovik
