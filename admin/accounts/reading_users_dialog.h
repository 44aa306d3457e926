// "Reading Users": the progress window shown while the accounts are read. It appears
// with the first phase (so only when USERS.DAT could be opened) and its Cancel button
// asks the reading to stop. Reports arrive far more often than a screen can show them:
// each phase's text and range are shown when it begins and its last position and count
// when it ends; in between the window is redrawn, and its events let through, at most
// about thirty times a second. Before the window appears, events other than input are
// let through as often, so the program's window keeps answering while USERS.DAT opens.
#pragma once

#include <string_view>

#include "admin/accounts/read_progress.h"
#include "ui/dialog.h"
#include "ui/redraw_pacer.h"

namespace tovik {

class CReadingUsersDialog : public ui::Dialog, public ReadProgress {
 public:
  static constexpr int kDialogId = 142;
  static constexpr const char* kCaption = "Reading Users";
  static constexpr int kIdProgress = 1192;
  static constexpr int kIdPhase = 1194;
  static constexpr int kIdCount = 1195;
  static constexpr const char* kCancelText = "Cancel";

  // `clock` paces the redraws (the steady clock when empty).
  explicit CReadingUsersDialog(ui::Ui& ui, ui::RedrawPacer::Clock clock = {});
  ~CReadingUsersDialog() override;

  void BeginPhase(std::string_view text, int range_max) override;
  void SetPosition(int position) override;
  void SetCount(int count) override;
  bool CancelRequested() override;

  // Cancel asks the reading to stop; the window stays until the reading has ended.
  void OnCancel() override { cancelled_ = true; }

  // Shows the last reports, then removes the window when it was shown.
  void Close();
  bool shown() const { return shown_; }
  bool cancelled() const { return cancelled_; }

 private:
  // Moves the reports not yet shown into the controls, redraws them and lets events
  // through (so Cancel answers).
  void Draw();
  void DrawWhenDue();

  ui::RedrawPacer pacer_;
  // Paces the events let through while the reading has not yet begun its first phase
  // (USERS.DAT being opened): on the steady clock, as nothing is drawn then.
  ui::RedrawPacer waiting_;
  bool shown_ = false;
  bool cancelled_ = false;
  int position_ = 0;
  int count_ = 0;
  bool position_pending_ = false;
  bool count_pending_ = false;
};

}  // namespace tovik
