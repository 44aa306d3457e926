// A reading that reports its progress, run on a worker thread while the calling thread
// (the event thread) shows the reports: every phase's beginning and its latest position
// and count, in the order they were made. The calling thread asks its display
// CancelRequested() every few milliseconds while it waits, which lets events through,
// so a long step of the reading (a sort of a million accounts) holds up no event. A
// Cancel on the display reaches the reading at its next question, and no report made
// after it is shown.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "admin/accounts/read_progress.h"
#include "platform/worker_thread.h"

namespace tovik {

class ProgressRelay : public ReadProgress {
 public:
  // The worker's side.
  void BeginPhase(std::string_view text, int range_max) override;
  void SetPosition(int position) override;
  void SetCount(int count) override;
  bool CancelRequested() override { return cancelled_.load(std::memory_order_relaxed); }

  // The calling thread's side: passes the reports on to `display` until Finish() has
  // been called and every report before it is shown. True when the display asked to
  // stop (the reports after that are dropped).
  bool ShowUntilFinished(ReadProgress& display);
  // The worker's last call.
  void Finish();

 private:
  // The reports of one phase since they were last shown.
  struct Reports {
    bool begins = false;
    std::string text;
    int range_max = 0;
    bool has_position = false, has_count = false;
    int position = 0, count = 0;
  };
  Reports& Current();  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Reports> pending_;
  bool finished_ = false;
  std::atomic<bool> cancelled_{false};
};

// Runs `read(progress)` on a worker thread and shows its reports on `display` meanwhile;
// inline with `display` itself when no thread can be started. `cancelled` tells whether
// the display asked to stop (the reading may have ended before it looked).
template <class Result>
Result ReadBeside(ReadProgress& display, const std::function<Result(ReadProgress&)>& read,
                  bool& cancelled) {
  ProgressRelay relay;
  std::future<Result> result;
  try {
    result = std::async(std::launch::async, [&relay, &read] {
      platform::RunWorkerThreadStart();
      struct Finished {
        ProgressRelay& relay;
        ~Finished() { relay.Finish(); }
      } finished{relay};
      return read(relay);
    });
  } catch (const std::system_error&) {
    Result r = read(display);
    cancelled = display.CancelRequested();
    return r;
  }
  cancelled = relay.ShowUntilFinished(display);
  return result.get();
}

}  // namespace tovik
