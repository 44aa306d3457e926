// A file system that records every change it passes on to another one (the disk) in
// the site's history, as one entry: the entry is begun before the first rename, each
// file's change is written before its rename, and Finish() marks it complete after the
// last. A write whose record cannot be written is not made: it fails with the reason,
// so that a command exits 1 instead of leaving a silent gap. Writes that leave a file's
// bytes as they were record nothing; neither do the marker file and a new mailbox's
// mail (the mailbox itself is recorded). With "Record=No" in History/settings it only
// passes the writes on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "admin/history/store.h"
#include "platform/file_system.h"

namespace tovik::history {

class RecordingFileSystem : public platform::FileSystem {
 public:
  // `base` gives the base directory once it is known (set-up may still choose it).
  RecordingFileSystem(platform::FileSystem& inner, std::function<std::string()> base,
                      Author author);
  ~RecordingFileSystem() override;

  // Marks the entry complete (when anything was recorded) and prunes the history by its
  // settings. False, with the reason printed to stderr, when the mark cannot be written.
  bool Finish();
  // The entry made so far; empty when nothing was recorded.
  std::string entry_id() const;

  bool DirectoryPresent(const std::string& path) override { return inner_.DirectoryPresent(path); }
  bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
  std::string ResolveCaseInsensitive(const std::string& path) override {
    return inner_.ResolveCaseInsensitive(path);
  }
  std::string FindInDirectory(const std::string& dir, std::string_view name) override {
    return inner_.FindInDirectory(dir, name);
  }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    return inner_.ReadWholeFile(path);
  }
  std::optional<platform::FileBytes> ReadFileBytes(const std::string& path) override {
    return inner_.ReadFileBytes(path);
  }
  std::optional<platform::FileStamp> GetFileStamp(const std::string& path) override {
    return inner_.GetFileStamp(path);
  }
  std::optional<platform::EntryStatus> Status(const std::string& path, bool follow) override {
    return inner_.Status(path, follow);
  }

  std::unique_ptr<platform::FileWriter> OpenForReplace(const std::string& path,
                                                       bool keep_if_unchanged,
                                                       std::string* error = nullptr) override;
  bool CreateEmptyFile(const std::string& path) override { return inner_.CreateEmptyFile(path); }
  bool WriteNewFile(const std::string& path, std::string_view bytes) override;
  bool CreateDirectoryLevel(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<platform::NewDirectory> CreateNewDirectory(const std::string& path) override;
  int RemoveStaleTemporaries(const std::string& dir, std::string_view target = {}) override {
    return inner_.RemoveStaleTemporaries(dir, target);
  }
  void Foresee(const std::string& path) override { inner_.Foresee(path); }

  // For the writers below: records the change of `path` from `before` to `after`
  // (nullptr: no file), and `kind`. Returns the item's number (0: nothing to record),
  // or -1 with the reason in `error`.
  int Record(Item::Kind kind, const std::string& path, const std::string* before,
             const std::string* after, std::string& error);
  void Unrecord(int index);
  // Whether `path` lies inside a new directory still being filled.
  bool InNewDirectory(const std::string& path);
  void FilledDirectory(const std::string& fill_path, bool begin);

 private:
  platform::FileSystem& inner_;
  std::function<std::string()> base_;
  Author author_;
  std::mutex mutex_;  // pages may write on worker threads
  std::unique_ptr<Store> store_;
  std::unique_ptr<EntryWriter> writer_;
  std::set<std::string> filling_;
  bool off_ = false;  // History/settings says Record=No
};

// The operating-system user running this process (its login name, else its number).
std::string CurrentUser();

}  // namespace tovik::history
