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

}  // namespace

bool SiteLock::Acquire(const std::string& base_dir, Mode mode, double wait_seconds,
                       FileSystem& fs) {
  Release();
  error_.clear();
  const std::string path = WithTrailingSeparator(base_dir) + kSiteLockFile;
  const bool exclusive = mode == Mode::kExclusive;
  // O_NONBLOCK: a FIFO planted at the name must not hold the open up.
  int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (exclusive ? O_CREAT : 0);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) {
    if (!exclusive && errno == ENOENT) {
      // Never locked: nobody writes now. A dry run plans the file its real run makes.
      fs.Foresee(path);
      return true;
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
  const int op = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(wait_seconds > 0 ? wait_seconds : 0);
  auto pause = std::chrono::milliseconds(5);
  for (;;) {
    if (::flock(fd_, op) == 0) {
      held_ = true;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = path + ": " + Cause();
      break;
    }
    if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() >= deadline) {
      error_ = WithoutTrailingSeparator(base_dir) +
               " is being changed by another program of this system; gave up after " +
               Seconds(wait_seconds > 0 ? wait_seconds : 0) + " seconds";
      break;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(100)) pause *= 2;
  }
  Release();
  return false;
}

void SiteLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  fd_ = -1;
  held_ = false;
}

}  // namespace platform
