/*
 * Guards one page's file between reading and writing. SetUp records what was read and whether it
 * was cut short; Write relies on that, so SetUp comes first. Write then asks the guard and runs
 * the writer in place or through the queue.
 */
#include "admin/routing/page_file.h"

#include "admin/core/file_warnings.h"

namespace tovik {
void PageFile::SetUp(ui::Dialog& page, const std::string& config_dir, const ReadStatus& status,
                     const FileIdentity& read, platform::FileSystem& fs) {
  config_dir_ = config_dir;
  guard_.Remember(config_dir, name_, read, fs);
  kept_ = status.cut_short;
  if (kept_) page.ui().MessageBox(CutShortWarning(path(), status));
}

bool PageFile::Write(ui::Dialog& page, Writer write) const {
  if (kept_) return false;
  if (!guard_.MayReplace(page.ui(), writes_)) return false;
  // Everything needed is captured by value, so a queued job does not depend on this object.
  // Failures are returned as warnings, not shown here, and an empty list means success; Write's
  // own true therefore does not prove that the file was written.
  WriteNowOrBehind(writes_, page.ui(), [path = path(), write = std::move(write), guard = guard_] {
    std::string error;
    FileGuard::Writing writing(guard);
    if (write(&error)) {
      guard.Replaced();
      return std::vector<Warning>();
    }
    return std::vector<Warning>{WriteFailedWarning(path, error)};
  });
  return true;
}

}  // namespace tovik
