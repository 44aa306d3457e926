/*
 * Implements the FileSystem interface on the real disk. Disk mainly forwards to the free functions
 * of namespace platform, while Status and WriteNewFile make the system calls themselves. Replacing
 * a file and filling a new directory go through AtomicFile and AtomicDirectory, handed out as
 * owned objects that the caller must commit. WriteFileAtomically sits in the base class on top of
 * the virtual OpenForReplace, so it writes in whatever way the implementation at hand does.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.h"

namespace platform {
namespace {

// The seconds are widened before the multiplication, so the product is computed in 64 bits: 1 s
// and 500 ns give 1000000500.
std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class Disk : public FileSystem {
 public:
  bool DirectoryPresent(const std::string& path) override {
    // The qualification is needed here and in the methods below: a plain call would find the
    // member of the same name and recurse.
    return platform::DirectoryPresent(path);
  }
  bool FileExists(const std::string& path) override { return platform::FileExists(path); }
  std::string ResolveCaseInsensitive(const std::string& path) override {
    return platform::ResolveCaseInsensitive(path);
  }
  std::string FindInDirectory(const std::string& dir, std::string_view name) override {
    return platform::FindInDirectory(dir, name);
  }
  std::optional<std::string> ReadWholeFile(const std::string& path) override {
    return platform::ReadWholeFile(path);
  }
  std::optional<FileBytes> ReadFileBytes(const std::string& path) override {
    return FileBytes::Read(path);
  }
  std::optional<FileStamp> GetFileStamp(const std::string& path) override {
    return platform::GetFileStamp(path);
  }
  std::optional<EntryStatus> Status(const std::string& path, bool follow) override {
    struct stat st;
    // kLink can only come from lstat; with `follow` true, a link whose target is missing makes
    // stat fail and gives nullopt.
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
      return std::nullopt;
    EntryStatus status;
    status.type = S_ISREG(st.st_mode)   ? EntryStatus::Type::kFile
                  : S_ISDIR(st.st_mode) ? EntryStatus::Type::kDirectory
                  : S_ISLNK(st.st_mode) ? EntryStatus::Type::kLink
                                        : EntryStatus::Type::kOther;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    status.size = st.st_size;
    status.mtime_ns = Nanoseconds(st.st_mtim);
    status.ctime_ns = Nanoseconds(st.st_ctim);
    return status;
  }

  std::unique_ptr<FileWriter> OpenForReplace(const std::string& path, bool keep_if_unchanged,
                                             std::string* error) override {
    auto file = std::make_unique<AtomicFile>();
    if (file->Open(path, keep_if_unchanged)) return file;
    // Copied out now, because the AtomicFile and its text are destroyed on return.
    if (error) *error = file->error();
    return nullptr;
  }
  bool CreateEmptyFile(const std::string& path) override {
    return platform::CreateEmptyFile(path);
  }
  bool WriteNewFile(const std::string& path, std::string_view bytes) override {
    // Never through a symbolic link, nor into a FIFO or device planted at the name.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // O_NOFOLLOW makes a link as the last component fail here, and O_NONBLOCK makes a FIFO without
    // a reader fail instead of waiting for one.
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor, so the answer is about the very object written to, whatever
    // happens to the name meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // write() may take less than it is offered: if 4 of 10 bytes go out, the next turn offers the
    // other 6 from offset 4.
    for (size_t done = 0; ok && done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
    // close() stands first so that it runs even when `ok` is already false; its own failure counts
    // as a failed write.
    return ::close(fd) == 0 && ok;
  }
  bool CreateDirectoryLevel(const std::string& path) override {
    return platform::CreateDirectoryLevel(path);
  }
  bool RemoveFile(const std::string& path) override { return platform::RemoveFile(path); }
  std::unique_ptr<NewDirectory> CreateNewDirectory(const std::string& path) override {
    auto made = std::make_unique<AtomicDirectory>();
    if (made->Create(path)) return made;
    return nullptr;
  }
  int RemoveStaleTemporaries(const std::string& dir, std::string_view target) override {
    return platform::RemoveStaleTemporaries(dir, target);
  }
  void Foresee(const std::string&) override {}
};

}  // namespace

bool FileSystem::WriteFileAtomically(const std::string& path, std::string_view bytes,
                                     std::string* error, bool keep_if_unchanged) {
  std::string reason;
  auto file = OpenForReplace(path, keep_if_unchanged, &reason);
  bool ok = file != nullptr;
  if (ok) {
    file->Write(bytes);
    ok = file->Commit();
    if (!ok) reason = file->error();
  }
  // The caller's string is touched only on failure.
  if (!ok && error) *error = reason;
  return ok;
}

FileSystem& RealDisk() {
  static Disk disk;
  return disk;
}

}  // namespace platform
