/*
 * Detects a configuration file that changed between being read and being replaced, by comparing
 * the identities IdentifyConfigFile() takes. Remember() sets the baseline, MayReplace() compares
 * and may ask, Writing holds the condition for the replacement, and Replaced() moves the baseline
 * on to the new file. The calls belong in that order, and copies of a guard share one state.
 */
#include "admin/core/file_guard.h"

#include "admin/core/write_behind.h"

namespace tovik {

std::string FileChangedText(std::string_view path) {
  return std::string(path) +
         " was changed by another program after it was read.  Replace it with the changes "
         "made here?";
}

void FileGuard::Remember(const std::string& config_dir, std::string_view name,
                         platform::FileSystem& fs) {
  Remember(config_dir, name, IdentifyConfigFile(config_dir, name, fs), fs);
}

void FileGuard::Remember(const std::string& config_dir, std::string_view name, FileIdentity read,
                         platform::FileSystem& fs) {
  // A new State, not a reset of the old one, so copies taken before this call keep what they
  // remembered.
  state_ = std::make_shared<State>();
  state_->dir = config_dir;
  state_->name = name;
  state_->fs = &fs;
  state_->read = std::move(read);
  state_->approved = state_->read;
}

bool FileGuard::MayReplace(ui::Ui& ui, WriteBehind* writes) const {
  if (!state_) return true;  // nothing was read through this guard
  FileIdentity now = IdentifyConfigFile(state_->dir, state_->name, *state_->fs);
  state_->approved = now;
  if (now == state_->read) return true;
  // A further change after a No makes `now` differ from `declined`, so the question is asked
  // again.
  if (!(state_->declined_any && now == state_->declined)) {
    ui::MessageRequest question{kFileChangedTitle, FileChangedText(now.path), ui::Icon::Warning,
                                ui::Buttons::YesNo, ui::Answer::No};
    if (ui.MessageBox(question) == ui::Answer::Yes) return true;
    state_->declined = now;
    state_->declined_any = true;
  }
  if (writes) writes->NoteNotWritten();
  return false;
}

FileGuard::Writing::Writing(const FileGuard& guard) {
  if (!guard.state_) return;
  std::shared_ptr<State> state = guard.state_;
  // The path is empty when Remember() was given an identity without one; it is then looked up
  // here.
  condition_ = std::make_unique<platform::ReplaceCondition>(
      state->approved.path.empty() ? IdentifyConfigFile(state->dir, state->name, *state->fs).path
                                   : state->approved.path,
      [state] {
        return IdentifyConfigFile(state->dir, state->name, *state->fs) == state->approved;
      });
}

void FileGuard::Replaced() const {
  if (state_)
    state_->read = state_->approved = IdentifyConfigFile(state_->dir, state_->name, *state_->fs);
}

}  // namespace tovik
