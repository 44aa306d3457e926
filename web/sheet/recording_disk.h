// The disk, with a record of what was written through it (files replaced or created,
// directories made, files removed), so that each OK of the sheet can be logged with the
// files it wrote. Writers may run on other threads (the sheet's write-behind).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tovik::web {

class RecordingDisk : public platform::FileSystem {
 public:
  explicit RecordingDisk(platform::FileSystem& disk) : disk_(disk) {}

  // What was written since the last call, in order ("removed NAME" for a removal).
  std::vector<std::string> TakeRecord();

  bool DirectoryPresent(const std::string& path) override { return disk_.DirectoryPresent(path); }
  bool FileExists(const std::string& path) override { return disk_.FileExists(path); }
  std::string ResolveCaseInsensitive(const std::string& path) override {
    return disk_.ResolveCaseInsensitive(path);
  }
  std::string FindInDirectory(const std::string& dir, std::string_view name) override {
    return disk_.FindInDirectory(dir, name);
  }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    return disk_.ReadWholeFile(path);
  }
  std::optional<platform::FileBytes> ReadFileBytes(const std::string& path) override {
    return disk_.ReadFileBytes(path);
  }
  std::optional<platform::FileStamp> GetFileStamp(const std::string& path) override {
    return disk_.GetFileStamp(path);
  }
  std::optional<platform::EntryStatus> Status(const std::string& path, bool follow) override {
    return disk_.Status(path, follow);
  }
  std::unique_ptr<platform::FileWriter> OpenForReplace(const std::string& path,
                                                       bool keep_if_unchanged,
                                                       std::string* error = nullptr) override;
  bool CreateEmptyFile(const std::string& path) override;
  bool WriteNewFile(const std::string& path, std::string_view bytes) override;
  bool CreateDirectoryLevel(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<platform::NewDirectory> CreateNewDirectory(const std::string& path) override;
  int RemoveStaleTemporaries(const std::string& dir, std::string_view target = {}) override {
    return disk_.RemoveStaleTemporaries(dir, target);
  }
  void Foresee(const std::string& path) override { disk_.Foresee(path); }

  void Note(std::string entry);

 private:
  platform::FileSystem& disk_;
  std::mutex mutex_;
  std::vector<std::string> record_;
};

}  // namespace tovik::web
