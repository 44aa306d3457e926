/*
 * Reads, replaces and updates the administrators' file, applying the same StatusProblem checks
 * before a read and before an existing file is replaced. UpdateAdminFile is the way to change it:
 * it holds the directory lock across the read, the caller's change and the write. ReadAdminFile
 * and WriteAdminFile take no lock themselves, so a read followed by a separate write can lose
 * another process's change.
 */
#include "web/auth/admin_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"

namespace tovik::web {
namespace {

constexpr mode_t kPrivateMode = 0600;

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why a file with this status is not taken; empty when it is.
std::string StatusProblem(const std::string& path, const struct stat& st) {
  // Matters for the lstat in WriteAdminFile; ReadAdminFile's open has already turned links away.
  if (S_ISLNK(st.st_mode)) return path + ": is a symbolic link; refused";
  if (!S_ISREG(st.st_mode)) return path + ": is not a plain file";
  if (st.st_nlink > 1) return path + ": has other names (hard links); refused";
  // Any permission bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600 and
  // 0400 leave 0.
  if (st.st_mode & 077)
    return path + ": may be read or written by others than its owner (mode " + ModeText(st.st_mode) +
           "); refused: make it private with chmod 600 " + path;
  return {};
}

// "admins" gives ".", "/admins" gives "/" and "/etc/admins" gives "/etc".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory's advisory lock, held while it lives.
class DirectoryLock {
 public:
  // A failure is kept in error_ and not thrown, so the caller must ask held() before relying on
  // the lock.
  explicit DirectoryLock(const std::string& dir) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = Reason(dir, errno);
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      // A signal can interrupt the wait for the lock; the wait then starts again.
      if (errno == EINTR) continue;
      error_ = Reason(dir, errno);
      return;
    }
    held_ = true;
  }
  ~DirectoryLock() {
    // Closing the descriptor gives up the flock too.
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string error_;
};

}  // namespace

AdminFileRead ReadAdminFile(const std::string& path, std::vector<AdminRecord>& admins,
                            std::string& error) {
  admins.clear();
  // O_NONBLOCK keeps the open from hanging on a FIFO, which StatusProblem then refuses. With
  // O_NOFOLLOW a link as the last part of the path fails with ELOOP.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // `error` is left untouched here; callers word the missing file themselves.
    if (errno == ENOENT) return AdminFileRead::kMissing;
    error = errno == ELOOP ? path + ": is a symbolic link; refused" : Reason(path, errno);
    return AdminFileRead::kRefused;
  }
  struct stat st;
  std::string bytes;
  // The status comes from the open descriptor, so the file checked is the file read, even if the
  // path is given to another one meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = Reason(path, errno);
  } else {
    error = StatusProblem(path, st);
  }
  while (error.empty()) {
    char chunk[8192];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = Reason(path, errno);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!error.empty()) return AdminFileRead::kRefused;
  std::string problem;
  if (!ParseAdminFile(bytes, admins, problem)) {
    error = path + ": " + problem;
    return AdminFileRead::kRefused;
  }
  return AdminFileRead::kRead;
}

bool WriteAdminFile(const std::string& path, const std::vector<AdminRecord>& admins,
                    std::string& error) {
  struct stat st;
  bool made = false;
  if (::lstat(path.c_str(), &st) == 0) {
    error = StatusProblem(path, st);
    if (!error.empty()) return false;
  } else if (errno == ENOENT) {
    // Made private before anything is in it; the replace keeps the mode it finds.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    // O_EXCL makes this fail too when the name has appeared since the lstat.
    if (fd < 0) {
      error = Reason(path, errno);
      return false;
    }
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600.
    const bool private_mode = ::fchmod(fd, kPrivateMode) == 0;
    ::close(fd);
    made = true;
    if (!private_mode) {
      error = Reason(path, errno);
      ::unlink(path.c_str());
      return false;
    }
  } else {
    error = Reason(path, errno);
    return false;
  }
  std::string why;
  if (platform::WriteFileAtomically(path, FormatAdminFile(admins), &why)) return true;
  error = path + ": " + why;
  // Only a file made by this call is removed. Left behind empty, it would read as a valid list
  // with no administrators.
  if (made) ::unlink(path.c_str());
  return false;
}

bool UpdateAdminFile(const std::string& path, bool create,
                     const std::function<AdminChange(std::vector<AdminRecord>&, std::string&)>& change,
                     std::string& error) {
  // Lives until the function returns, so the lock also covers the write below.
  DirectoryLock lock(DirectoryOf(path));
  if (!lock.held()) {
    error = lock.error();
    return false;
  }
  std::vector<AdminRecord> admins;
  switch (ReadAdminFile(path, admins, error)) {
    case AdminFileRead::kRead:
      break;
    case AdminFileRead::kMissing:
      // ReadAdminFile has emptied the list, so `change` starts from no administrators.
      if (create) break;
      error = Reason(path, ENOENT);
      return false;
    case AdminFileRead::kRefused:
      return false;
  }
  switch (change(admins, error)) {
    case AdminChange::kWrite:
      return WriteAdminFile(path, admins, error);
    case AdminChange::kKeep:
      return true;
    case AdminChange::kRefuse:
      return false;
  }
  return false;
}

}  // namespace tovik::web
