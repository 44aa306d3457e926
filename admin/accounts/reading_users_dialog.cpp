#include "admin/accounts/reading_users_dialog.h"

#include <string>

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using D = CReadingUsersDialog;
  ui::DialogTemplate t;
  t.id = D::kDialogId;
  t.caption = D::kCaption;
  t.width = 320;
  t.controls = {
      ui::ProgressBar(D::kIdProgress),
      ui::EditField(D::kIdPhase, "", ui::kReadOnly | ui::kNoTabStop),
      ui::EditField(D::kIdCount, "", ui::kReadOnly | ui::kNoTabStop).Width(80),
      ui::PushButton(ui::IDCANCEL, D::kCancelText),
  };
  return t;
}

}  // namespace

CReadingUsersDialog::CReadingUsersDialog(ui::Ui& ui) : ui::Dialog(MakeTemplate()) { Attach(ui); }

CReadingUsersDialog::~CReadingUsersDialog() { Close(); }

void CReadingUsersDialog::BeginPhase(std::string_view text, int range_max) {
  if (!shown_) {
    shown_ = true;
    ui().ShowModeless(*this);
  }
  SetDlgItemText(kIdPhase, text);
  SetRange(kIdProgress, 0, range_max);
  SetPos(kIdProgress, 0);
  Refresh(kIdPhase);
  Refresh(kIdProgress);
}

void CReadingUsersDialog::SetPosition(int position) {
  if (!shown_) return;
  SetPos(kIdProgress, position);
  Refresh(kIdProgress);
}

void CReadingUsersDialog::SetCount(int count) {
  if (!shown_) return;
  SetDlgItemText(kIdCount, std::to_string(count));
  Refresh(kIdCount);
}

bool CReadingUsersDialog::CancelRequested() {
  if (shown_) ui().ProcessEvents();
  return cancelled_;
}

void CReadingUsersDialog::Close() {
  if (!shown_) return;
  shown_ = false;
  ui().CloseModeless(*this);
}

void CReadingUsersDialog::Refresh(int id) {
  RedrawControl(id);
  ui().ProcessEvents();
}

}  // namespace tovik
