#include "platform/site_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/files.h"

namespace platform {
namespace {

std::string Cause() { return std::generic_category().message(errno); }

std::string Seconds(double s) {
  std::string text = std::to_string(s);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Waits for flock(`fd`, `op`) until `deadline`; 0 when taken, else the errno that
// stopped it (EWOULDBLOCK when the wait ran out).
int LockBy(int fd, int op, std::chrono::steady_clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(5);
  for (;;) {
    if (::flock(fd, op | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(100)) pause *= 2;
  }
}

// Directory locks that the file system cannot hold (some network file systems) are
// gone without: the lock file still keeps writers apart.
bool DirectoryLockUnsupported(int error) {
  return error == EBADF || error == EINVAL || error == ENOLCK || error == EOPNOTSUPP;
}

}  // namespace

bool SiteLock::Acquire(const std::string& base_dir, Mode mode, double wait_seconds,
                       FileSystem& fs) {
  Release();
  error_.clear();
  const std::string path = WithTrailingSeparator(base_dir) + kSiteLockFile;
  const bool exclusive = mode == Mode::kExclusive;
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(wait_seconds > 0 ? wait_seconds : 0));
  const std::string busy = WithoutTrailingSeparator(base_dir) +
                           " is being changed by another program of this system; gave up after " +
                           Seconds(wait_seconds > 0 ? wait_seconds : 0) + " seconds";
  // A reader that finds no lock file holds the base directory itself shared, and a
  // writer takes the directory as well as the file: a writer that makes the file while
  // such a reader is at work still waits for it.
  auto lock_directory = [&](int op) {
    dir_fd_ = ::open(WithoutTrailingSeparator(base_dir).c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) {
      // A site that is not there yet (a dry run of its creation) has nothing to lock.
      if (op == LOCK_SH && errno == ENOENT) return true;
      error_ = WithoutTrailingSeparator(base_dir) + ": " + Cause();
      return false;
    }
    int e = LockBy(dir_fd_, op, deadline);
    if (e == 0 || DirectoryLockUnsupported(e)) return true;
    errno = e;
    error_ = e == EWOULDBLOCK ? busy : WithoutTrailingSeparator(base_dir) + ": " + Cause();
    return false;
  };
  // O_NONBLOCK: a FIFO planted at the name must not hold the open up.
  int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (exclusive ? O_CREAT : 0);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) {
    if (!exclusive && errno == ENOENT) {
      // Never locked by a writer. A dry run plans the file its real run makes.
      fs.Foresee(path);
      if (lock_directory(LOCK_SH)) {
        held_ = true;
        return true;
      }
      Release();
      return false;
    }
    error_ = errno == ELOOP ? path + ": is a symbolic link; the site's lock is not taken through it"
                            : path + ": " + Cause();
    return false;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = path + ": is not a plain file; the site's lock cannot be taken";
    Release();
    return false;
  }
  int e = LockBy(fd_, exclusive ? LOCK_EX : LOCK_SH, deadline);
  if (e == 0 && (!exclusive || lock_directory(LOCK_EX))) {
    held_ = true;
    return true;
  }
  if (e != 0) {
    errno = e;
    error_ = e == EWOULDBLOCK ? busy : path + ": " + Cause();
  }
  Release();
  return false;
}

void SiteLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  if (dir_fd_ >= 0) ::close(dir_fd_);
  fd_ = dir_fd_ = -1;
  held_ = false;
}

}  // namespace platform
