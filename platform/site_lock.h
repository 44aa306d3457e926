// The one advisory lock of a site, so that our own programs write it one at a time.
// It is a lock file in the base directory, locked with flock(): the kernel lets go of
// it when the process ends, however it ends. Writers hold it exclusively; a dry run or
// a read holds it shared, and never creates the file. Programs outside this system
// (the mail server, editors) take no lock: what guards against them is the check made
// just before each rename.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace platform {

inline constexpr const char* kSiteLockFile = "~tovik.lck";

class SiteLock {
 public:
  enum class Mode { kExclusive, kShared };

  SiteLock() = default;
  SiteLock(const SiteLock&) = delete;
  SiteLock& operator=(const SiteLock&) = delete;
  ~SiteLock() { Release(); }

  // Takes the lock of the site at `base_dir`, waiting at most `wait_seconds` for whoever
  // holds it. False with the reason in error() when it is held still, or the lock file
  // cannot be made or opened. A shared lock of a site without a lock file holds
  // the base directory shared instead, which every writer also takes: a reader creates
  // no file. A
  // symbolic link or anything but a plain file at the lock file's name is never
  // followed: it is refused. A shared lock of a site without a lock file tells `fs`,
  // which plans the file on a dry run.
  bool Acquire(const std::string& base_dir, Mode mode, double wait_seconds,
               FileSystem& fs = RealDisk());
  void Release();
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  int dir_fd_ = -1;  // the base directory, locked beside the file
  bool held_ = false;
  std::string error_;
};

// The wait of an editing command for the lock when none is given, in seconds.
inline constexpr double kDefaultLockWait = 60;

}  // namespace platform
