// The history of a writing run: the file system its writes go through, recording them
// as one entry of History/ (admin/history), unless it is turned off.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tovik::history {
class RecordingFileSystem;
}

namespace tovik::script {

struct HistoryOptions {
  bool off = false;           // --no-history
  std::string program;        // "tovikctl user set"
  std::string administrator;  // the web front end's administrator, when it writes
};

class SiteHistory {
 public:
  // `base` gives the base directory once set-up has settled it.
  SiteHistory(const HistoryOptions& options, std::function<std::string()> base);
  ~SiteHistory();

  // Where the run writes: the recorder, or the disk itself when the history is off.
  platform::FileSystem& fs();
  // Marks the entry complete; false (the reason printed) when that cannot be written.
  bool Finish();

 private:
  std::unique_ptr<history::RecordingFileSystem> recorder_;
};

}  // namespace tovik::script
