/*
 * Keeps just the latest position and count, each with a pending flag, and copies them into the
 * controls when the pacer says a redraw is due. A new phase and Close() draw pending values
 * without asking the pacer, so the last ones are not lost. Drawing also lets events through, which
 * is how a Cancel click gets to set the flag that CancelRequested() returns.
 */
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

CReadingUsersDialog::CReadingUsersDialog(ui::Ui& ui, ui::RedrawPacer::Clock clock)
    : ui::Dialog(MakeTemplate()), pacer_(std::move(clock)) {
  Attach(ui);
}

CReadingUsersDialog::~CReadingUsersDialog() { Close(); }

void CReadingUsersDialog::BeginPhase(std::string_view text, int range_max) {
  if (!shown_) {
    shown_ = true;
    ui().ShowModeless(*this);
  } else if (position_pending_ || count_pending_) {
    Draw();  // the phase that ends shows where it ended
  }
  SetDlgItemText(kIdPhase, text);
  SetRange(kIdProgress, 0, range_max);
  // The bar restarts at 0 under the new range; the count keeps its last value until the reading
  // reports another.
  position_ = 0;
  position_pending_ = true;
  RedrawControl(kIdPhase);
  Draw();
}

void CReadingUsersDialog::SetPosition(int position) {
  if (!shown_) return;
  position_ = position;
  position_pending_ = true;
  DrawWhenDue();
}

void CReadingUsersDialog::SetCount(int count) {
  if (!shown_) return;
  count_ = count;
  count_pending_ = true;
  DrawWhenDue();
}

bool CReadingUsersDialog::CancelRequested() {
  if (shown_) {
    DrawWhenDue();
  } else if (waiting_.Due()) {
    ui().ProcessEventsExceptInput();
    waiting_.Drawn();
  }
  // Read last, since the events let through above may have run OnCancel().
  return cancelled_;
}

void CReadingUsersDialog::Close() {
  if (!shown_) return;
  if (position_pending_ || count_pending_) Draw();
  // Once this is cleared, later positions and counts are ignored, and the destructor's Close()
  // does nothing after an explicit one.
  shown_ = false;
  ui().CloseModeless(*this);
}

void CReadingUsersDialog::DrawWhenDue() {
  if (pacer_.Due()) Draw();
}

void CReadingUsersDialog::Draw() {
  if (position_pending_) {
    SetPos(kIdProgress, position_);
    RedrawControl(kIdProgress);
    position_pending_ = false;
  }
  if (count_pending_) {
    SetDlgItemText(kIdCount, std::to_string(count_));
    RedrawControl(kIdCount);
    count_pending_ = false;
  }
  ui().ProcessEvents();
  pacer_.Drawn();
}

}  // namespace tovik
