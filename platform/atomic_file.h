// Atomic replacement of a file: the bytes go to a temporary file in the same
// directory, are flushed to disk and renamed over the old file, which keeps its
// permissions and (where the process may give it) its owner. The name is replaced as
// it stands: a symbolic link there is replaced by the file, never followed. A failure at any step
// leaves the old file exactly as it was. A file that already holds exactly the new
// bytes can be left alone instead of replaced.
//
// The temporary file is ".<name>.~<pid>.XXXXXX", created readable by its owner alone
// and given the target's permissions, and locked while it is written, so that one left
// by a run that was cut off can be told from one being written now.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

class AtomicFile : public FileWriter {
 public:
  AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() override;  // discards an uncommitted temporary file

  // Creates the temporary file beside `path`; false when that is not possible
  // (what the callers treat as "the file cannot be opened for writing"). With
  // `keep_if_unchanged` the bytes are compared with the file's as they come, and a file
  // that ends up with the same bytes is not touched (Commit() succeeds).
  bool Open(const std::string& path, bool keep_if_unchanged = false);
  // Buffers and writes; errors are remembered and reported by Commit().
  void Write(std::string_view bytes) override;
  // Flushes, syncs and renames over the target. False on any write error.
  bool Commit() override;
  void Discard();

  const std::string& error() const override { return error_; }
  // After a successful Commit(): whether the file was left as it was.
  bool kept_unchanged() const override { return kept_unchanged_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  void Buffer(std::string_view bytes);
  void StopComparing();  // the bytes differ: what matched so far is written after all

  class Existing;
  std::unique_ptr<Existing> existing_;  // the old bytes, while they match the new
  size_t matched_ = 0;
  size_t written_ = 0, kicked_ = 0;  // bytes written; of them, sent on towards the disk
  bool kept_unchanged_ = false;

  std::string target_;
  std::string temp_;
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
  bool failed_ = false;
};

// Opens, writes and commits in one call. `error` (when given) receives the reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr, bool keep_if_unchanged = false);

// Creates `path` empty or empties it (a marker file) in place; false on failure. Anything
// but a plain file of its own at the name is replaced by a new empty file.
bool CreateEmptyFile(const std::string& path);

// A new directory filled beside its place under a temporary name of the same form and
// renamed there whole, so that it never stands half filled. Locked while it is filled.
class AtomicDirectory : public NewDirectory {
 public:
  AtomicDirectory() = default;
  AtomicDirectory(const AtomicDirectory&) = delete;
  AtomicDirectory& operator=(const AtomicDirectory&) = delete;
  ~AtomicDirectory() override;  // removes an uncommitted directory and what was put in it

  // Makes the temporary directory beside `path` (which names the directory to make, no
  // trailing separator) with the usual mode under the umask; false when it cannot be.
  bool Create(const std::string& path);
  // The temporary directory, ending with the separator: where its files go.
  const std::string& fill_path() const override { return temp_; }
  // Renames it into place; false (and it is removed) when that fails, for instance
  // because the place was taken meanwhile.
  bool Commit() override;
  void Discard();

 private:
  std::string target_, temp_;
  int fd_ = -1;
};

// Set on a thread while one file is written there: an atomic replace of `path` on this
// thread renames only while `holds()` says the file there is still the one its writer
// approved. It is asked once the temporary file is complete, just before the rename
// (and before a file found to hold the same bytes is left as it is); when it says no,
// the replace fails and the other program's file stays.
class ReplaceCondition {
 public:
  ReplaceCondition(const std::string& path, std::function<bool()> holds);
  ReplaceCondition(const ReplaceCondition&) = delete;
  ReplaceCondition& operator=(const ReplaceCondition&) = delete;
  ~ReplaceCondition();

  bool applies_to(const std::string& plan_key) const { return plan_key == key_; }
  bool holds() const { return holds_(); }

 private:
  std::string key_;
  std::function<bool()> holds_;
};

// Whether `name` (without directory) has the form of this program's temporary files;
// `pid` receives the writer's process id.
bool IsTemporaryFileName(std::string_view name, long* pid = nullptr);
// Removes from `dir` the temporary files and directories whose writers are gone: the
// process named in the name no longer runs and nobody holds the lock. A directory goes
// with the plain files in it, and only when it holds nothing else. Nothing else is
// touched. With `target`, only those of that file (in a directory shared with other
// programs). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& dir, std::string_view target = {});

}  // namespace platform
