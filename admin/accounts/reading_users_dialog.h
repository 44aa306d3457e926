// "Reading Users": the progress window shown while the accounts are read. It appears
// with the first phase (so only when USERS.DAT could be opened), shows each report at
// once, and its Cancel button asks the reading to stop.
#pragma once

#include <string_view>

#include "admin/accounts/read_progress.h"
#include "ui/dialog.h"

namespace tovik {

class CReadingUsersDialog : public ui::Dialog, public ReadProgress {
 public:
  static constexpr int kDialogId = 142;
  static constexpr const char* kCaption = "Reading Users";
  static constexpr int kIdProgress = 1192;
  static constexpr int kIdPhase = 1194;
  static constexpr int kIdCount = 1195;
  static constexpr const char* kCancelText = "Cancel";

  explicit CReadingUsersDialog(ui::Ui& ui);
  ~CReadingUsersDialog() override;

  void BeginPhase(std::string_view text, int range_max) override;
  void SetPosition(int position) override;
  void SetCount(int count) override;
  bool CancelRequested() override;

  // Cancel asks the reading to stop; the window stays until the reading has ended.
  void OnCancel() override { cancelled_ = true; }

  // Removes the window when it was shown.
  void Close();
  bool shown() const { return shown_; }
  bool cancelled() const { return cancelled_; }

 private:
  void Refresh(int id);

  bool shown_ = false;
  bool cancelled_ = false;
};

}  // namespace tovik
