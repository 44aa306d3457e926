// Files written on worker threads while the sheet goes on applying its other pages.
// Each job writes whole files from data that stays unchanged until Finish(); Finish()
// waits for every job and shows what went wrong, in the order the jobs came in. It
// also keeps the one record of the run's outcome: whether anything the apply had to
// write was left unwritten (a failed write, or a changed file kept).
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <vector>

#include "admin/core/file_warnings.h"
#include "ui/ui_services.h"

namespace tovik {

class WriteBehind {
 public:
  // Writes; returns the warnings to show (none when all went well).
  using Job = std::function<std::vector<Warning>()>;

  WriteBehind() = default;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  ~WriteBehind();  // waits for what is still running; shows nothing

  // Starts `job`, whose warnings go to `ui`. Runs it at once when no thread can be had.
  void Submit(ui::Ui& ui, Job job);
  // Waits for every job handed in and shows their warnings.
  void Finish();

  // Something that had to be written was not; safe from any thread.
  void NoteNotWritten() { not_written_.store(true, std::memory_order_relaxed); }
  bool AnythingNotWritten() const { return not_written_.load(std::memory_order_relaxed); }
  // Shows `warnings` and notes those that tell of something not written.
  void Show(ui::Ui& ui, const std::vector<Warning>& warnings);

 private:
  struct Pending {
    ui::Ui* ui;
    std::future<std::vector<Warning>> warnings;
  };
  std::vector<Pending> pending_;
  std::atomic<bool> not_written_{false};
};

// Hands `job` to `writes`, or without one runs it now and shows its warnings.
void WriteNowOrBehind(WriteBehind* writes, ui::Ui& ui, WriteBehind::Job job);

// Shows `warnings` through `writes` (which notes the unwritten), or directly without one.
void ShowWriteWarnings(WriteBehind* writes, ui::Ui& ui, const std::vector<Warning>& warnings);

}  // namespace tovik
