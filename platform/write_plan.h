// A dry run's record of writes, and the file system that makes it: a PlanningFileSystem
// records what its writes would do instead of touching the disk, and its reads see the
// planned state over the disk. Nothing at all reaches the disk through it, not even a
// temporary file. Each one holds its own plan: two dry runs (or a dry run beside a real
// run) in one process never see each other's writes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

struct PlannedEntry {
  enum class Kind { kFile, kRemoved, kDirectory };
  Kind kind = Kind::kFile;
  std::string bytes;  // the file's planned content
  bool operator==(const PlannedEntry&) const = default;
};

// What was planned, by normalised path (see PlanKey).
using WritePlan = std::map<std::string, PlannedEntry>;

// The path as the plan keys it: repeated and trailing separators and "." dropped.
std::string PlanKey(std::string_view path);

class PlanningFileSystem : public FileSystem {
 public:
  PlanningFileSystem() = default;
  PlanningFileSystem(const PlanningFileSystem&) = delete;
  PlanningFileSystem& operator=(const PlanningFileSystem&) = delete;

  // Hands out what was planned so far and starts an empty plan.
  WritePlan TakePlan();
  // What the plan holds for `path`, if anything.
  std::optional<PlannedEntry> PlannedState(const std::string& path) const;

  bool DirectoryPresent(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::string ResolveCaseInsensitive(const std::string& path) override;
  std::string FindInDirectory(const std::string& dir, std::string_view name) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  std::optional<FileBytes> ReadFileBytes(const std::string& path) override;
  std::optional<FileStamp> GetFileStamp(const std::string& path) override;
  std::optional<EntryStatus> Status(const std::string& path, bool follow) override;

  std::unique_ptr<FileWriter> OpenForReplace(const std::string& path, bool keep_if_unchanged,
                                             std::string* error = nullptr) override;
  bool CreateEmptyFile(const std::string& path) override;
  bool WriteNewFile(const std::string& path, std::string_view bytes) override;
  // False, as creating an existing directory is, when the path exists (planned or on disk).
  bool CreateDirectoryLevel(const std::string& path) override;
  // False when there is no such file (planned or on disk).
  bool RemoveFile(const std::string& path) override;
  // Planned at its place at once; its files are planned inside it.
  std::unique_ptr<NewDirectory> CreateNewDirectory(const std::string& path) override;
  // Touches nothing: what cut-off runs left behind is not part of a dry run's diff.
  int RemoveStaleTemporaries(const std::string& dir, std::string_view target = {}) override;
  void Foresee(const std::string& path) override;

  // Records `bytes` as the planned content of `path` (taken over, not copied).
  void PlanFile(const std::string& path, std::string bytes);

 private:
  // Pages may write on worker threads: the plan is shared under one lock.
  mutable std::mutex mutex_;
  WritePlan entries_;
};

}  // namespace platform
