// The file system as an object: everything the sheet, its pages and their readers and
// writers do to files and directories goes through one of these, handed to the sheet
// when it is made. RealDisk() reaches the disk; a PlanningFileSystem records a dry run's
// writes and shows them to its own reads. Nothing here is shared between two of them,
// so that many sheets can live in one process, each with its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_bytes.h"
#include "platform/files.h"

namespace platform {

// An atomic replace of one file under way (see AtomicFile).
class FileWriter {
 public:
  virtual ~FileWriter() = default;  // an uncommitted file is discarded
  virtual void Write(std::string_view bytes) = 0;
  // False on any error, with the reason in error(); the old file then stays.
  virtual bool Commit() = 0;
  virtual const std::string& error() const = 0;
  // After a successful Commit(): whether the file was left as it was.
  virtual bool kept_unchanged() const = 0;
};

// A new directory filled before it is put in its place (see AtomicDirectory).
class NewDirectory {
 public:
  virtual ~NewDirectory() = default;  // an uncommitted directory is removed
  // Where its files go, ending with the separator.
  virtual const std::string& fill_path() const = 0;
  virtual bool Commit() = 0;
};

// What one name of the file system holds.
struct EntryStatus {
  enum class Type { kFile, kDirectory, kLink, kOther };
  Type type = Type::kOther;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, mtime_ns = 0, ctime_ns = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Reading (see files.h and file_bytes.h for what each one means).
  virtual bool DirectoryPresent(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual std::string ResolveCaseInsensitive(const std::string& path) = 0;
  virtual std::string FindInDirectory(const std::string& dir, std::string_view name) = 0;
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;
  virtual std::optional<FileBytes> ReadFileBytes(const std::string& path) = 0;
  virtual std::optional<FileStamp> GetFileStamp(const std::string& path) = 0;
  // The entry at `path`; `follow` false describes a symbolic link itself.
  virtual std::optional<EntryStatus> Status(const std::string& path, bool follow) = 0;

  // Writing. An atomic replace of `path`; nullptr, with the reason in `error`, when
  // the file cannot be opened for writing.
  virtual std::unique_ptr<FileWriter> OpenForReplace(const std::string& path,
                                                     bool keep_if_unchanged,
                                                     std::string* error = nullptr) = 0;
  // Opens, writes and commits in one call.
  bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                           std::string* error = nullptr, bool keep_if_unchanged = false);
  // A marker file, created empty or emptied in place.
  virtual bool CreateEmptyFile(const std::string& path) = 0;
  // Creates or truncates `path` and writes `bytes` in place (no temporary file), never
  // through a symbolic link nor into anything but a plain file.
  virtual bool WriteNewFile(const std::string& path, std::string_view bytes) = 0;
  virtual bool CreateDirectoryLevel(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // A new directory at `path` (no trailing separator); nullptr, with errno set when the
  // system gave a reason (0 otherwise), when it cannot be made.
  virtual std::unique_ptr<NewDirectory> CreateNewDirectory(const std::string& path) = 0;
  // See RemoveStaleTemporaries in atomic_file.h.
  virtual int RemoveStaleTemporaries(const std::string& dir, std::string_view target = {}) = 0;
  // A file the real run creates and this one does not (the site's lock file of a
  // reading run): planned empty when the writes are planned; nothing on the disk.
  virtual void Foresee(const std::string& path) = 0;
};

// The disk itself. It holds no state: one object serves every sheet and thread.
FileSystem& RealDisk();

}  // namespace platform
