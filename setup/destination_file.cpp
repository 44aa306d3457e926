/*
 * Builds the new file under a temporary name and moves it into place at the end. Open comes first,
 * then any number of Write calls, then Commit, or Discard to give up. fd_ tells whether a file is
 * open, and a non-empty temp_ means there is a temporary file to remove.
 */
#include "setup/destination_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovik {
namespace {

// The umask can only be read by setting it, hence the second call to restore it. With umask 022,
// 0777 becomes 0755 and 0666 becomes 0644.
mode_t ModeUnderUmask(mode_t wanted) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return wanted & ~mask;
}

}  // namespace

bool DestinationFile::Open(const std::string& path, bool executable) {
  Discard();
  if (path.empty() || path.back() == '/') return false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    // A directory of that name, or a file we may not write, cannot be opened for writing.
    if (S_ISDIR(st.st_mode)) return false;
    // rename() needs rights to the directory, not to the old file, so a write-protected file would
    // be replaced without this test.
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) return false;
  }
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // It lies in the destination's own directory because rename() cannot cross file systems.
  temp_ = dir + "." + base + ".XXXXXX";
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  ::fchmod(fd_, ModeUnderUmask(executable ? 0777 : 0666));
  target_ = path;
  failed_ = false;
  return true;
}

void DestinationFile::Write(std::string_view bytes) {
  while (fd_ >= 0 && !failed_ && !bytes.empty()) {
    // write() may take only part of the bytes; the loop goes on with the rest.
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool DestinationFile::Commit() {
  if (fd_ < 0) return false;
  // Synced before the rename, so that the destination's name does not pass to data still waiting
  // to be written.
  if (!failed_ && ::fsync(fd_) != 0) failed_ = true;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) failed_ = true;
  if (failed_) {
    ::unlink(temp_.c_str());
  }
  // Cleared so that a later Discard(), including the destructor's, has nothing to unlink.
  temp_.clear();
  return !failed_;
}

void DestinationFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace tovik
