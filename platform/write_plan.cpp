/*
 * Answers file system calls from a map of planned entries, and asks the real disk about a path
 * only when the map holds nothing for it. Writes, removals and new directories all end as an entry
 * in that map, changed under the mutex. A removal is an entry too, so it hides the file still on
 * disk. Writers gather their bytes privately and reach the map at their commit. The two lookups
 * that resolve names go straight to the disk and do not see planned entries.
 */
#include "platform/write_plan.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {
namespace {

using Kind = PlannedEntry::Kind;

// A symbolic link is not followed, so a dangling one counts as something in the way, as it would
// for a real mkdir.
bool OnDisk(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Links are followed here: a link to a regular file counts, a directory or a dangling link does
// not.
bool RegularOnDisk(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A replace whose bytes are collected and planned at the commit.
class PlannedFile : public FileWriter {
 public:
  // The file system is held by reference and must outlive the writer.
  PlannedFile(PlanningFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  bool Commit() override {
    // Handed over whole: a large file is then held once, not twice.
    fs_.PlanFile(path_, std::move(bytes_));
    // A moved-from string has unspecified content, so it is emptied; writes after a commit start
    // from nothing.
    bytes_ = {};
    return true;
  }
  const std::string& error() const override { return error_; }
  bool kept_unchanged() const override { return false; }

 private:
  PlanningFileSystem& fs_;
  std::string path_, bytes_, error_;
};

// A directory planned in its place from the start: what is planned in it stays planned,
// committed or not, as the real directory's files would be gone with it only on a
// failure that a plan never has.
class PlannedDirectory : public NewDirectory {
 public:
  // The added slash lets a file name be appended directly; PlanKey drops it again if it doubles
  // one.
  explicit PlannedDirectory(std::string path) : fill_(path + "/") {}
  const std::string& fill_path() const override { return fill_; }
  bool Commit() override { return true; }

 private:
  std::string fill_;
};

}  // namespace

// For example "/a//b/./c/" becomes "/a/b/c", and "." becomes the empty key. A ".." is kept as it
// stands, so "a/../b" and "b" are different keys.
std::string PlanKey(std::string_view path) {
  std::string out;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') out.push_back('/');
  while (i < path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string_view::npos) next = path.size();
    std::string_view part = path.substr(i, next - i);
    if (!part.empty() && part != ".") {
      // The root's own slash already separates, so "/" and "a" join to "/a" and not "//a".
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
    }
    i = next + 1;
  }
  return out;
}

WritePlan PlanningFileSystem::TakePlan() {
  std::lock_guard lock(mutex_);
  WritePlan plan = std::move(entries_);
  // A moved-from map is not sure to be empty, hence the explicit clear.
  entries_.clear();
  return plan;
}

// Returns a copy, bytes included, so callers can go on using it after the lock is released.
std::optional<PlannedEntry> PlanningFileSystem::PlannedState(const std::string& path) const {
  std::string key = PlanKey(path);
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void PlanningFileSystem::PlanFile(const std::string& path, std::string bytes) {
  std::string key = PlanKey(path);
  std::lock_guard lock(mutex_);
  // Replaces whatever was planned for the path before, of any kind.
  entries_[key] = {Kind::kFile, std::move(bytes)};
}

bool PlanningFileSystem::DirectoryPresent(const std::string& path) {
  if (path.empty()) return false;
  if (auto planned = PlannedState(path)) return planned->kind == Kind::kDirectory;
  return platform::DirectoryPresent(path);
}

bool PlanningFileSystem::FileExists(const std::string& path) {
  if (auto planned = PlannedState(path)) return planned->kind == Kind::kFile;
  return platform::FileExists(path);
}

std::string PlanningFileSystem::ResolveCaseInsensitive(const std::string& path) {
  return platform::ResolveCaseInsensitive(path);
}

std::string PlanningFileSystem::FindInDirectory(const std::string& dir, std::string_view name) {
  return platform::FindInDirectory(dir, name);
}

std::optional<std::string> PlanningFileSystem::ReadWholeFile(const std::string& path) {
  if (auto planned = PlannedState(path)) {
    if (planned->kind != Kind::kFile) return std::nullopt;
    // The bytes are moved out of PlannedState's copy; the plan keeps its own.
    return std::move(planned->bytes);
  }
  return platform::ReadWholeFile(path);
}

std::optional<FileBytes> PlanningFileSystem::ReadFileBytes(const std::string& path) {
  if (auto planned = PlannedState(path)) {
    if (planned->kind != Kind::kFile) return std::nullopt;
    return FileBytes(std::move(planned->bytes));
  }
  return FileBytes::Read(path);
}

std::optional<FileStamp> PlanningFileSystem::GetFileStamp(const std::string& path) {
  if (auto planned = PlannedState(path)) {
    if (planned->kind != Kind::kFile) return std::nullopt;
    // The stamp holds the planned size and a fixed 0, so two planned contents of equal length give
    // equal stamps.
    return FileStamp{static_cast<std::int64_t>(planned->bytes.size()), 0};
  }
  return platform::GetFileStamp(path);
}

// A planned entry is never a link, so `follow` matters only for the disk. A planned directory
// reports size 0, as its bytes are empty.
std::optional<EntryStatus> PlanningFileSystem::Status(const std::string& path, bool follow) {
  if (auto planned = PlannedState(path)) {
    if (planned->kind == Kind::kRemoved) return std::nullopt;
    EntryStatus status;
    status.type =
        planned->kind == Kind::kFile ? EntryStatus::Type::kFile : EntryStatus::Type::kDirectory;
    status.size = static_cast<std::int64_t>(planned->bytes.size());
    return status;
  }
  return RealDisk().Status(path, follow);
}

// Opening plans nothing: the entry appears at the commit, and a writer dropped before it leaves no
// trace.
std::unique_ptr<FileWriter> PlanningFileSystem::OpenForReplace(const std::string& path, bool,
                                                               std::string*) {
  return std::make_unique<PlannedFile>(*this, path);
}

bool PlanningFileSystem::CreateEmptyFile(const std::string& path) {
  PlanFile(path, {});
  return true;
}

bool PlanningFileSystem::WriteNewFile(const std::string& path, std::string_view bytes) {
  PlanFile(path, std::string(bytes));
  return true;
}

bool PlanningFileSystem::CreateDirectoryLevel(const std::string& path) {
  if (path.empty()) return false;
  std::string key = PlanKey(path);
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  // A planned entry outranks the disk: a path planned as removed can be created again though it is
  // still on disk. Test and insertion share one lock, so two threads cannot both create the
  // directory. PlannedState must not be called here, as it takes the same non-recursive mutex.
  if (it != entries_.end() ? it->second.kind != Kind::kRemoved : OnDisk(key)) return false;
  entries_[key] = {Kind::kDirectory, {}};
  return true;
}

bool PlanningFileSystem::RemoveFile(const std::string& path) {
  std::string key = PlanKey(path);
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  bool present = it != entries_.end() ? it->second.kind == Kind::kFile : RegularOnDisk(key);
  if (!present) return false;
  // The entry is marked as removed and not erased; without it the file on disk would show through
  // again.
  entries_[key] = {Kind::kRemoved, {}};
  return true;
}

std::unique_ptr<NewDirectory> PlanningFileSystem::CreateNewDirectory(const std::string& path) {
  // A plan refuses a directory only where something already is.
  if (!CreateDirectoryLevel(path)) {
    // Cleared so that a value left by an earlier call is not taken for the reason.
    errno = 0;
    return nullptr;
  }
  return std::make_unique<PlannedDirectory>(path);
}

int PlanningFileSystem::RemoveStaleTemporaries(const std::string&, std::string_view) { return 0; }

void PlanningFileSystem::Foresee(const std::string& path) {
  std::string key = PlanKey(path);
  std::lock_guard lock(mutex_);
  // An entry already planned is kept, so foreseeing a path never wipes its content; otherwise an
  // empty file is planned.
  entries_.try_emplace(key, PlannedEntry{Kind::kFile, {}});
}

}  // namespace platform
