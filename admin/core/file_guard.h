// What a page remembers of a configuration file it read, so that at OK a file that
// another program changed, replaced, created or removed since is not overwritten
// without asking: "File Changed", Yes replaces it, No (the default) keeps it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "admin/core/read_ahead.h"
#include "platform/atomic_file.h"
#include "ui/ui_services.h"

namespace tovik {

class WriteBehind;

inline constexpr char kFileChangedTitle[] = "File Changed";
// The question for the file found at `path`.
std::string FileChangedText(std::string_view path);

class FileGuard {
 public:
  FileGuard() = default;

  // `name` in `config_dir` as it is now, taken just before the page reads it.
  // `fs` is where it is looked at again.
  void Remember(const std::string& config_dir, std::string_view name,
                platform::FileSystem& fs = platform::RealDisk());
  // The same with the state taken by the reader itself.
  void Remember(const std::string& config_dir, std::string_view name, FileIdentity read,
                platform::FileSystem& fs = platform::RealDisk());

  // Before the page replaces the file: true when it is still the one read, or the user
  // answered Yes. On No the other program's file stays and `writes` (when given) notes
  // that it was not written; a second OK with the same file keeps it without asking.
  bool MayReplace(ui::Ui& ui, WriteBehind* writes) const;

  // Held by the job that replaces the file, on its thread, around the writing: the
  // rename is made only while the file is still the one MayReplace() approved (the one
  // read, or the one the user answered Yes for), looked at once more just before it.
  class Writing {
   public:
    explicit Writing(const FileGuard& guard);

   private:
    std::unique_ptr<platform::ReplaceCondition> condition_;
  };

  // After the page replaced the file (on any thread, before the sheet's apply
  // finishes): the file now there is the one the page holds.
  // Copies share what they remember, so a write job may hold one.
  void Replaced() const;

 private:
  struct State {
    std::string dir, name;
    platform::FileSystem* fs = nullptr;
    FileIdentity read;
    FileIdentity approved;  // what MayReplace() last let be replaced
    FileIdentity declined;  // the file kept on an earlier No
    bool declined_any = false;
  };
  std::shared_ptr<State> state_;  // shared with write jobs that finish on other threads
};

}  // namespace tovik
