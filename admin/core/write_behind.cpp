/*
 * Runs each write job on a thread of its own and keeps its warnings until the caller is ready for
 * them. Submit queues one future per job; Finish collects them in that order and hands them to
 * Show, which also records what stayed unwritten. The free functions work directly on the ui when
 * there is no WriteBehind.
 */
#include "admin/core/write_behind.h"

#include <system_error>
#include <utility>

#include "platform/worker_thread.h"

namespace tovik {

WriteBehind::~WriteBehind() {
  for (auto& p : pending_)
    if (p.warnings.valid()) p.warnings.wait();
}

void WriteBehind::Submit(ui::Ui& ui, Job job) {
  std::future<std::vector<Warning>> warnings;
  try {
    // The thread gets a copy of `job`, so the catch below can still run it.
    warnings = std::async(std::launch::async, [job] {
      platform::RunWorkerThreadStart();
      return job();
    });
  } catch (const std::system_error&) {
    std::promise<std::vector<Warning>> done;  // no thread to be had: write here and now
    done.set_value(job());
    warnings = done.get_future();
  }
  pending_.push_back({&ui, std::move(warnings)});
}

void WriteBehind::Finish() {
  // Taken out first, so a Submit made while a warning shows cannot disturb the loop.
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) Show(*p.ui, p.warnings.get());
}

void WriteBehind::Show(ui::Ui& ui, const std::vector<Warning>& warnings) {
  for (const Warning& w : warnings) {
    if (w.not_written) NoteNotWritten();
    ui.MessageBox(w);
  }
}

void WriteNowOrBehind(WriteBehind* writes, ui::Ui& ui, WriteBehind::Job job) {
  if (writes) {
    writes->Submit(ui, std::move(job));
    return;
  }
  for (const Warning& w : job()) ui.MessageBox(w);
}

void ShowWriteWarnings(WriteBehind* writes, ui::Ui& ui, const std::vector<Warning>& warnings) {
  if (writes) {
    writes->Show(ui, warnings);
    return;
  }
  for (const Warning& w : warnings) ui.MessageBox(w);
}

}  // namespace tovik
