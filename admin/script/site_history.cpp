/*
 * Puts a recorder between a run's writes and the real disk; without one, writes go straight to the
 * disk and Finish succeeds at once.
 */
#include "admin/script/site_history.h"

#include "admin/history/recording_file_system.h"

namespace tovik::script {

SiteHistory::SiteHistory(const HistoryOptions& options, std::function<std::string()> base) {
  if (options.off) return;
  recorder_ = std::make_unique<history::RecordingFileSystem>(
      platform::RealDisk(), std::move(base),
      history::Author{history::CurrentUser(), options.administrator, options.program});
}

// Defined here because unique_ptr needs the complete RecordingFileSystem to delete it.
SiteHistory::~SiteHistory() = default;

platform::FileSystem& SiteHistory::fs() {
  return recorder_ ? static_cast<platform::FileSystem&>(*recorder_) : platform::RealDisk();
}

bool SiteHistory::Finish() { return !recorder_ || recorder_->Finish(); }

}  // namespace tovik::script
