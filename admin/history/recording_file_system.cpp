#include "admin/history/recording_file_system.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "admin/script/common_ends.h"
#include "admin/script/unified_diff.h"
#include "platform/write_plan.h"

namespace tovik::history {
namespace {

// Above this many bytes changed (between the common head and tail), a file's change is
// kept compressed against its new content instead of as a diff.
constexpr size_t kLargeChange = size_t{1} << 20;

// The change of one file, as the history keeps it.
Item FileItem(const std::string& rel, const std::string* before, const std::string* after) {
  Item item;
  item.kind = Item::Kind::kFile;
  item.path = rel;
  const std::string_view b = before ? std::string_view(*before) : std::string_view();
  const std::string_view a = after ? std::string_view(*after) : std::string_view();
  const script::CommonEnds ends = script::FindCommonEnds(b, a);
  if (before && after) {
    IdsOf(b, a, ends.head, item.before, item.after);
  } else {
    item.before = before ? IdOf(b) : Absent();
    item.after = after ? IdOf(a) : Absent();
  }
  // The bytes between the common head and tail.
  const size_t changed = b.size() + a.size() - 2 * (ends.head + ends.tail);
  if (before && after && changed > kLargeChange) {
    // A rewrite of much of a large file: the line diff would take longer than all the
    // rest of the run (a USERS.DAT with 1,000 update files merged: see bench/history).
    item.form = Item::Form::kAgainstAfter;
    item.payload = CompressAgainst(b, a);
  } else if (IsText(b) && IsText(a.substr(ends.head))) {
    // The head both share is looked at once: for a change near the end of a 21 MB file
    // 1.0 ms instead of 2.0 ms (bench/history/record_bench, BM_IsText*).
    item.form = Item::Form::kDiff;
    item.payload = tovik::script::UnifiedDiffHunks(b, a, ends);
  } else {
    item.form = Item::Form::kWhole;
    item.payload = std::string(b);
  }
  return item;
}

// An atomic replace that records the change just before its rename.
class RecordingWriter : public platform::FileWriter {
 public:
  RecordingWriter(RecordingFileSystem& fs, std::unique_ptr<platform::FileWriter> inner,
                  const std::string& path)
      : fs_(fs), inner_(std::move(inner)), path_(path) {
    // Room for a file the size of the old one, so that a large file is not moved
    // again and again as it comes.
    if (auto status = fs.Status(path, false)) bytes_.reserve(static_cast<size_t>(status->size) + 4096);
  }

  void Write(std::string_view bytes) override {
    bytes_.append(bytes);
    inner_->Write(bytes);
  }
  bool Commit() override {
    int index = 0;
    if (!fs_.InNewDirectory(path_)) {
      std::optional<std::string> old = ReadPlainFile(path_);
      index = fs_.Record(Item::Kind::kFile, path_, old ? &*old : nullptr, &bytes_, error_);
      if (index < 0) return false;  // the old file stays; the temporary file goes
    }
    if (inner_->Commit()) return true;
    if (index > 0) fs_.Unrecord(index);
    error_ = inner_->error();
    return false;
  }
  const std::string& error() const override { return error_; }
  bool kept_unchanged() const override { return inner_->kept_unchanged(); }

 private:
  RecordingFileSystem& fs_;
  std::unique_ptr<platform::FileWriter> inner_;
  std::string path_, bytes_, error_;
};

class RecordingDirectory : public platform::NewDirectory {
 public:
  RecordingDirectory(RecordingFileSystem& fs, std::unique_ptr<platform::NewDirectory> inner,
                     const std::string& path)
      : fs_(fs), inner_(std::move(inner)), path_(path) {
    fs_.FilledDirectory(inner_->fill_path(), true);
  }
  ~RecordingDirectory() override { fs_.FilledDirectory(inner_->fill_path(), false); }
  const std::string& fill_path() const override { return inner_->fill_path(); }
  bool Commit() override {
    std::string error;
    int index = fs_.Record(Item::Kind::kMailbox, path_, nullptr, nullptr, error);
    if (index < 0) {
      std::cerr << "History: " << error << "\n";
      return false;
    }
    if (inner_->Commit()) return true;
    if (index > 0) fs_.Unrecord(index);
    return false;
  }

 private:
  RecordingFileSystem& fs_;
  std::unique_ptr<platform::NewDirectory> inner_;
  std::string path_;
};

}  // namespace

std::string CurrentUser() {
  uid_t uid = ::geteuid();
  if (passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  return std::to_string(uid);
}

RecordingFileSystem::RecordingFileSystem(platform::FileSystem& inner,
                                         std::function<std::string()> base, Author author)
    : inner_(inner), base_(std::move(base)), author_(std::move(author)) {}

RecordingFileSystem::~RecordingFileSystem() = default;

std::string RecordingFileSystem::entry_id() const {
  return writer_ && writer_->begun() ? writer_->id() : std::string();
}

int RecordingFileSystem::Record(Item::Kind kind, const std::string& path,
                                const std::string* before, const std::string* after,
                                std::string& error) {
  if (kind == Item::Kind::kFile && (before && after ? *before == *after : before == after))
    return 0;  // the same bytes
  std::lock_guard<std::mutex> hold(mutex_);
  // Until the entry is begun, set-up may still settle on another base directory.
  const std::string base = writer_ && writer_->begun() ? store_->base() : base_();
  std::string root = platform::PlanKey(base);
  std::string key = platform::PlanKey(path);
  if (!root.empty() && root.back() != '/') root += '/';
  std::string rel =
      !base.empty() && key.rfind(root, 0) == 0 ? key.substr(root.size()) : std::string();
  if (!AcceptablePath(rel)) {
    // The base directory and those above it, made by directory setup: nothing the
    // history could take back (a revert removes no directory).
    if (kind == Item::Kind::kDirectory) return 0;
    error = "cannot record " + path + ": it is not inside the base directory";
    return -1;
  }
  if (!writer_ || !writer_->begun()) {
    store_ = std::make_unique<Store>(base);
    writer_ = std::make_unique<EntryWriter>(*store_);
    std::string problem;
    off_ = !store_->ReadSettings(&problem).record;
    if (!problem.empty()) std::cerr << "History: " << problem << "\n";
    if (off_) return 0;
    if (!writer_->Begin(author_, error)) {
      writer_.reset();
      return -1;
    }
  }
  Item item;
  if (kind == Item::Kind::kFile) {
    item = FileItem(rel, before, after);
  } else {
    item.kind = kind;
    item.path = rel;
  }
  int index = 0;
  if (!writer_->Add(item, index, error)) {
    writer_->Drop(index);
    return -1;
  }
  return index;
}

void RecordingFileSystem::Unrecord(int index) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (writer_) writer_->Drop(index);
}

bool RecordingFileSystem::InNewDirectory(const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (const std::string& dir : filling_)
    if (path.rfind(dir, 0) == 0) return true;
  return false;
}

void RecordingFileSystem::FilledDirectory(const std::string& fill_path, bool begin) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (begin) filling_.insert(fill_path);
  else filling_.erase(fill_path);
}

bool RecordingFileSystem::Finish() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (!writer_ || !writer_->begun()) return true;
  std::string error;
  if (!writer_->Finish(error)) {
    std::cerr << "History: " << error << "\n";
    return false;
  }
  store_->Prune(store_->ReadSettings(), writer_->id());
  return true;
}

std::unique_ptr<platform::FileWriter> RecordingFileSystem::OpenForReplace(
    const std::string& path, bool keep_if_unchanged, std::string* error) {
  auto inner = inner_.OpenForReplace(path, keep_if_unchanged, error);
  if (!inner) return nullptr;
  return std::make_unique<RecordingWriter>(*this, std::move(inner), path);
}

bool RecordingFileSystem::WriteNewFile(const std::string& path, std::string_view bytes) {
  if (InNewDirectory(path)) return inner_.WriteNewFile(path, bytes);
  std::string error;
  std::optional<std::string> old = ReadPlainFile(path);
  const std::string now(bytes);
  int index = Record(Item::Kind::kFile, path, old ? &*old : nullptr, &now, error);
  if (index < 0) {
    std::cerr << "History: " << error << "\n";
    return false;
  }
  if (inner_.WriteNewFile(path, bytes)) return true;
  if (index > 0) Unrecord(index);
  return false;
}

bool RecordingFileSystem::CreateDirectoryLevel(const std::string& path) {
  if (InNewDirectory(path) || inner_.Status(path, false)) return inner_.CreateDirectoryLevel(path);
  std::string error;
  int index = Record(Item::Kind::kDirectory, path, nullptr, nullptr, error);
  if (index < 0) {
    std::cerr << "History: " << error << "\n";
    return false;
  }
  if (inner_.CreateDirectoryLevel(path)) return true;
  if (index > 0) Unrecord(index);
  return false;
}

bool RecordingFileSystem::RemoveFile(const std::string& path) {
  std::optional<std::string> before = InNewDirectory(path) ? std::nullopt : ReadPlainFile(path);
  if (!before) return inner_.RemoveFile(path);
  std::string error;
  int index = Record(Item::Kind::kFile, path, &*before, nullptr, error);
  if (index < 0) {
    std::cerr << "History: " << error << "\n";
    return false;
  }
  if (inner_.RemoveFile(path)) return true;
  if (index > 0) Unrecord(index);
  return false;
}

std::unique_ptr<platform::NewDirectory> RecordingFileSystem::CreateNewDirectory(
    const std::string& path) {
  auto inner = inner_.CreateNewDirectory(path);
  if (!inner) return nullptr;
  return std::make_unique<RecordingDirectory>(*this, std::move(inner), path);
}

}  // namespace tovik::history
