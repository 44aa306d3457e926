#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/write_plan.h"

namespace platform {
namespace {

constexpr size_t kBufferLimit = 1 << 16;
constexpr size_t kKickEvery = 1 << 20;
constexpr const char* kChangedWhileWritten =
    "it was changed by another program while the new file was being written";

// The same text strerror gives, without its shared buffer: files may be written on
// several threads at once.
std::string Reason(const char* what) {
  return std::string(what) + ": " + std::generic_category().message(errno);
}

// The process's file-creation mask. Reading it means setting it, so it is read once:
// reading it again while another thread does the same could leave it changed.
mode_t CreationMask() {
  static std::once_flag once;
  static mode_t mask = 0;
  std::call_once(once, [] {
    mask = ::umask(0);
    ::umask(mask);
  });
  return mask;
}

// The replace conditions set on this thread, innermost last.
thread_local std::vector<const ReplaceCondition*> conditions;

// Whether the conditions set on this thread allow `target` to be replaced now.
bool ConditionsHold(const std::string& target) {
  std::string key = PlanKey(target);
  for (const ReplaceCondition* c : conditions)
    if (c->applies_to(key) && !c->holds()) return false;
  return true;
}

// ".<name>.~<pid>.XXXXXX" beside `target`.
std::string TemporaryTemplate(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string tail = ".~" + std::to_string(::getpid()) + ".XXXXXX";
  // A name near the file-name limit keeps only its start in the temporary's name, which
  // must fit the same limit (the temporary of a mailbox of 254 characters included).
  constexpr size_t kNameMax = 255;
  if (1 + base.size() + tail.size() > kNameMax) base.resize(kNameMax - 1 - tail.size());
  return dir + "." + base + tail;
}

// Removes the plain files in `dir` and then `dir`; false (nothing more removed) when it
// holds anything else.
bool RemoveFilledDirectory(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> files;
  bool plain = true;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) plain = false;
    files.push_back(name);
  }
  ::closedir(d);
  if (!plain) return false;
  for (const auto& name : files) ::unlink((dir + "/" + name).c_str());
  return ::rmdir(dir.c_str()) == 0;
}

}  // namespace

class AtomicFile::Existing {
 public:
  explicit Existing(FileBytes bytes) : bytes(std::move(bytes)) {}
  FileBytes bytes;
};

AtomicFile::AtomicFile() = default;
AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(const std::string& path, bool keep_if_unchanged) {
  Discard();
  kept_unchanged_ = false;
  // The name itself is replaced: a symbolic link there becomes a file and what it
  // pointed at is left alone, so that nothing outside the directory is ever written.
  target_ = path;
  struct stat st;
  const bool exists = ::lstat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    error_ = Reason("open");
    return false;
  }
  temp_ = TemporaryTemplate(target_);
  fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = Reason("open");
    temp_.clear();
    return false;
  }
  // Held until the file is renamed or removed; a cleaner that finds it in the moment
  // before waits here and then sees this process alive.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Keep the old file's owner (where allowed) and permissions; a new file gets the usual
  // mode under the umask. The owner first: a change of owner clears set-id bits.
  mode_t mode;
  if (exists && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Another owner may not be given by this process: the file stays its own.
    }
  } else {
    mode = 0666 & ~CreationMask();
  }
  ::fchmod(fd_, mode);
  failed_ = false;
  error_.clear();
  buffer_.clear();
  matched_ = 0;
  written_ = kicked_ = 0;
  if (keep_if_unchanged && exists && S_ISREG(st.st_mode)) {
    // Compared as the new bytes come.
    if (auto old = FileBytes::Read(target_))
      existing_ = std::make_unique<Existing>(std::move(*old));
  }
  return true;
}

void AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return;
  if (existing_) {
    std::string_view old = existing_->bytes.view();
    if (bytes.size() <= old.size() - matched_ &&
        std::memcmp(old.data() + matched_, bytes.data(), bytes.size()) == 0) {
      matched_ += bytes.size();
      return;
    }
    StopComparing();
  }
  Buffer(bytes);
}

void AtomicFile::StopComparing() {
  std::unique_ptr<Existing> existing = std::move(existing_);
  Buffer(existing->bytes.view().substr(0, matched_));
}

void AtomicFile::Buffer(std::string_view bytes) {
  if (failed_) return;
  if (buffer_.size() + bytes.size() > kBufferLimit) {
    Flush();
    if (bytes.size() > kBufferLimit) {  // large pieces go to the file without a copy
      WriteOut(bytes);
      return;
    }
  }
  buffer_.append(bytes);
}

void AtomicFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void AtomicFile::WriteOut(std::string_view bytes) {
  size_t done = 0;
  while (!failed_ && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      error_ = Reason("write");
    } else {
      done += static_cast<size_t>(n);
    }
  }
  written_ += done;
  // Large files start on their way to the disk while the rest is still being made, so
  // that the sync at the end has less left to wait for.
  if (!failed_ && written_ - kicked_ >= kKickEvery) {
#if defined(__linux__)
    ::sync_file_range(fd_, static_cast<off_t>(kicked_), static_cast<off_t>(written_ - kicked_),
                      SYNC_FILE_RANGE_WRITE);
#endif
    kicked_ = written_;
  }
}

bool AtomicFile::Commit() {
  if (fd_ < 0) return false;
  if (existing_) {
    if (matched_ == existing_->bytes.view().size()) {
      // The same bytes: the file stays exactly as it is, unless another program has put
      // another one there since its writer looked.
      if (!ConditionsHold(target_)) {
        error_ = kChangedWhileWritten;
        Discard();
        return false;
      }
      Discard();
      kept_unchanged_ = true;
      return true;
    }
    StopComparing();
  }
  Flush();
  if (!failed_ && ::fsync(fd_) != 0) {
    failed_ = true;
    error_ = Reason("sync");
  }
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    error_ = Reason("close");
  }
  fd_ = -1;
  // The last look before the rename: the file must still be the one its writer
  // approved. What remains open to another program is the time of a stat and a rename.
  if (!failed_ && !ConditionsHold(target_)) {
    failed_ = true;
    error_ = kChangedWhileWritten;
  }
  if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    failed_ = true;
    error_ = Reason("rename");
  }
  if (failed_) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicFile::Discard() {
  existing_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         bool keep_if_unchanged) {
  AtomicFile file;
  bool ok = file.Open(path, keep_if_unchanged);
  if (ok) {
    file.Write(bytes);
    ok = file.Commit();
  }
  if (!ok && error) *error = file.error();
  return ok;
}

AtomicDirectory::~AtomicDirectory() { Discard(); }

bool AtomicDirectory::Create(const std::string& path) {
  Discard();
  target_ = path;
  std::string made = TemporaryTemplate(path);
  if (!::mkdtemp(made.data())) return false;
  temp_ = made + "/";
  ::chmod(made.c_str(), 0777 & ~CreationMask());
  fd_ = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  return true;
}

bool AtomicDirectory::Commit() {
  if (temp_.empty()) return false;
  std::string made = temp_.substr(0, temp_.size() - 1);
  if (::rename(made.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return true;
}

void AtomicDirectory::Discard() {
  if (!temp_.empty()) RemoveFilledDirectory(temp_.substr(0, temp_.size() - 1));
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool IsTemporaryFileName(std::string_view name, long* pid) {
  // "." target ".~" digits "." six letters or digits, with a target of its own.
  constexpr size_t kRandom = 6;
  if (name.size() < 1 + 1 + 2 + 1 + 1 + kRandom || name[0] != '.') return false;
  std::string_view random = name.substr(name.size() - kRandom);
  for (char c : random)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  std::string_view rest = name.substr(0, name.size() - kRandom);
  if (rest.back() != '.') return false;
  rest.remove_suffix(1);
  size_t digits = 0;
  while (digits < rest.size() && rest[rest.size() - 1 - digits] >= '0' &&
         rest[rest.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0 || digits > 10) return false;
  std::string_view number = rest.substr(rest.size() - digits);
  rest.remove_suffix(digits);
  if (rest.size() < 4 || rest.substr(rest.size() - 2) != ".~") return false;
  if (pid) *pid = std::stol(std::string(number));
  return true;  // rest is "." target ".~" with a target at least one character long
}

namespace {

bool ProcessRuns(long pid) {
  if (pid <= 0) return true;  // not a process of its own: treated as running
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& dir, std::string_view target) {
  std::string own;  // the names' start when limited to one file's temporaries
  if (!target.empty()) {
    own.push_back('.');
    own.append(target);
    own.append(".~");
  }
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  DIR* d = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!d) return 0;
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d)) {
    long pid = 0;
    if (IsTemporaryFileName(e->d_name, &pid) && pid != ::getpid() && !ProcessRuns(pid) &&
        std::string_view(e->d_name).substr(0, own.size()) == own)
      candidates.emplace_back(e->d_name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : candidates) {
    std::string path = prefix + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // Only a regular file or directory nobody holds, and still the one opened.
    if (::fstat(fd, &held) == 0 && (S_ISREG(held.st_mode) || S_ISDIR(held.st_mode)) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
        (S_ISDIR(held.st_mode) ? RemoveFilledDirectory(path) : ::unlink(path.c_str()) == 0))
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool CreateEmptyFile(const std::string& path) {
  // An empty file has no bytes that could be left half written: a plain file of its own
  // is emptied in place, without a temporary file and a sync. Anything else at the name
  // (a symbolic link, a second name of another file, a FIFO or a device) is replaced by
  // a new file, never written through.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno != ELOOP && errno != ENXIO && errno != EWOULDBLOCK) return false;
    return WriteFileAtomically(path, {});
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    ::close(fd);
    return WriteFileAtomically(path, {});
  }
  bool ok = st.st_size == 0 || ::ftruncate(fd, 0) == 0;
  return ::close(fd) == 0 && ok;
}

ReplaceCondition::ReplaceCondition(const std::string& path, std::function<bool()> holds)
    : key_(PlanKey(path)), holds_(std::move(holds)) {
  conditions.push_back(this);
}

ReplaceCondition::~ReplaceCondition() {
  for (auto it = conditions.end(); it != conditions.begin();) {
    if (*--it == this) {
      conditions.erase(it);
      break;
    }
  }
}

}  // namespace platform
