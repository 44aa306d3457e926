/*
 * Passes file operations on to the underlying disk and keeps a list of the changes that went
 * through. Plain creations and removals are noted as soon as the disk reports success, while
 * replaced files and new directories come back wrapped and are noted when their Commit succeeds.
 * TakeRecord hands the list over and starts an empty one; one mutex guards it.
 */
#include "web/sheet/recording_disk.h"

namespace tovik::web {
namespace {

// Holds a reference to the RecordingDisk, which must therefore outlive the writer. A writer given
// up before Commit leaves no entry.
class RecordingWriter : public platform::FileWriter {
 public:
  RecordingWriter(std::unique_ptr<platform::FileWriter> writer, RecordingDisk& disk,
                  std::string path)
      : writer_(std::move(writer)), disk_(disk), path_(std::move(path)) {}
  void Write(std::string_view bytes) override { writer_->Write(bytes); }
  bool Commit() override {
    if (!writer_->Commit()) return false;
    // A file kept as it was counts as a success but not as a change, so it gets no entry.
    if (!writer_->kept_unchanged()) disk_.Note(path_);
    return true;
  }
  const std::string& error() const override { return writer_->error(); }
  bool kept_unchanged() const override { return writer_->kept_unchanged(); }

 private:
  std::unique_ptr<platform::FileWriter> writer_;
  RecordingDisk& disk_;
  std::string path_;
};

class RecordingDirectory : public platform::NewDirectory {
 public:
  RecordingDirectory(std::unique_ptr<platform::NewDirectory> dir, RecordingDisk& disk,
                     std::string path)
      : dir_(std::move(dir)), disk_(disk), path_(std::move(path)) {}
  const std::string& fill_path() const override { return dir_->fill_path(); }
  bool Commit() override {
    if (!dir_->Commit()) return false;
    // The slash marks a directory: committing "a/b" notes "a/b/".
    disk_.Note(path_ + "/");
    return true;
  }

 private:
  std::unique_ptr<platform::NewDirectory> dir_;
  RecordingDisk& disk_;
  std::string path_;
};

}  // namespace

void RecordingDisk::Note(std::string entry) {
  std::lock_guard lock(mutex_);
  record_.push_back(std::move(entry));
}

std::vector<std::string> RecordingDisk::TakeRecord() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> record;
  // The swap empties the shared list under the lock, so a later entry falls into the next record
  // and none is handed out twice.
  record.swap(record_);
  return record;
}

std::unique_ptr<platform::FileWriter> RecordingDisk::OpenForReplace(const std::string& path,
                                                                    bool keep_if_unchanged,
                                                                    std::string* error) {
  auto writer = disk_.OpenForReplace(path, keep_if_unchanged, error);
  if (!writer) return nullptr;
  return std::make_unique<RecordingWriter>(std::move(writer), *this, path);
}

bool RecordingDisk::CreateEmptyFile(const std::string& path) {
  if (!disk_.CreateEmptyFile(path)) return false;
  Note(path);
  return true;
}

bool RecordingDisk::WriteNewFile(const std::string& path, std::string_view bytes) {
  if (!disk_.WriteNewFile(path, bytes)) return false;
  Note(path);
  return true;
}

bool RecordingDisk::CreateDirectoryLevel(const std::string& path) {
  if (!disk_.CreateDirectoryLevel(path)) return false;
  Note(path + "/");
  return true;
}

bool RecordingDisk::RemoveFile(const std::string& path) {
  if (!disk_.RemoveFile(path)) return false;
  // Removals go into the same list, told apart by their prefix: "removed a/b".
  Note("removed " + path);
  return true;
}

std::unique_ptr<platform::NewDirectory> RecordingDisk::CreateNewDirectory(const std::string& path) {
  auto dir = disk_.CreateNewDirectory(path);
  if (!dir) return nullptr;
  return std::make_unique<RecordingDirectory>(std::move(dir), *this, path);
}

}  // namespace tovik::web
