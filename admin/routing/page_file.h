// How a routing page keeps its own file: read once at set-up, where a reading cut short
// (an over-long line, or lines ended by CR alone) is warned about once and the file is
// then kept as it is; written whole at apply, where a failed write is shown once and the
// old file stays. With a write-behind queue the writing runs on a worker thread while the
// sheet applies the other pages, and its failure is shown when the sheet has applied them
// all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "admin/core/config_syntax.h"
#include "admin/core/file_guard.h"
#include "admin/core/write_behind.h"
#include "ui/dialog.h"

namespace tovik {

class PageFile {
 public:
  explicit PageFile(std::string_view name) : name_(name) {}

  // After reading: remembers the directory and the file as it was just before it was
  // read, and warns when the reading was cut short.
  // `fs` is where it is looked at again before it is replaced.
  void SetUp(ui::Dialog& page, const std::string& config_dir, const ReadStatus& status,
             const FileIdentity& read, platform::FileSystem& fs = platform::RealDisk());
  // The file was not read whole, so it is not rewritten.
  bool kept() const { return kept_; }
  // The path as messages show it: the configuration directory and the file name.
  std::string path() const { return config_dir_ + name_; }

  // Files are written through `writes` from now on (nullptr: in place).
  void UseWriteBehind(WriteBehind* writes) { writes_ = writes; }
  // The page gave up writing the file (its opening was cancelled).
  void NoteNotWritten() const {
    if (writes_) writes_->NoteNotWritten();
  }

  // Runs `write` unless the file is kept, or another program changed it since it was
  // read and the user keeps that ("File Changed"); a failure is shown with its reason.
  // The apply goes on either way. `write` must hold by value what it writes, or refer only
  // to what stays unchanged until the sheet has finished applying.
  // Writes the file; false with the reason in `error` when it could not be written.
  // Returns whether `write` was run or handed on.
  using Writer = std::function<bool(std::string* error)>;
  bool Write(ui::Dialog& page, Writer write) const;

 private:
  std::string name_;
  std::string config_dir_;
  bool kept_ = false;
  WriteBehind* writes_ = nullptr;
  FileGuard guard_;
};

}  // namespace tovik
