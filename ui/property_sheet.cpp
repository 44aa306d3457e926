/*
 * Moves a sheet between its pages and closes it. Open and a refused apply both go through
 * SetActivePage, where the current page may veto before the next is created, announced and shown.
 * OK and Cancel end in Close, after which no page can be activated until Open runs again.
 */
#include "ui/property_sheet.h"

namespace ui {

PropertySheet::PropertySheet(std::string caption, Ui& ui) : caption_(std::move(caption)), ui_(ui) {}

void PropertySheet::AddPage(PropertyPage* page) {
  page->SetSheet(this);
  // Taken before push_back, so the count equals the position the page is about to get.
  page->SetIndex(PageCount());
  page->Attach(ui_);
  pages_.push_back(page);
}

int PropertySheet::IndexOf(const PropertyPage* page) const {
  for (int i = 0; i < PageCount(); ++i)
    if (pages_[i] == page) return i;
  return -1;
}

int PropertySheet::NextPageToCreate(int index) const {
  for (int step = 1; step <= PageCount(); ++step) {
    // With marks {1,0,0,1}, index 0 leads to 3, and 3 wraps to 0.
    int next = (index + step) % PageCount();
    if (CreatesPage(next)) return next;
  }
  return index;
}

void PropertySheet::Open() {
  closed_ = false;
  result_ = 0;
  active_ = -1;
  if (!pages_.empty()) SetActivePage(0);
}

bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= PageCount() || closed_ || !CreatesPage(index)) return false;
  if (active_ == index) return true;
  if (PropertyPage* current = ActivePage()) {
    if (!current->OnKillActive()) {
      if (observer_) observer_->ActivePageChanged(active_);  // the tab snaps back
      return false;
    }
  }
  PropertyPage& page = *pages_[index];
  active_ = index;
  if (!page.IsCreated()) {
    page.Create();
    if (observer_) observer_->PageCreated(index);
  }
  if (observer_) observer_->ActivePageChanged(index);
  page.OnSetActive();
  return true;
}

bool PropertySheet::PressOK() {
  if (closed_) return true;
  if (PropertyPage* current = ActivePage()) {
    if (!current->OnKillActive()) return false;
  }
  // Pages not in front were checked when they were left. A refusal here skips the finisher, as
  // nothing was started.
  if (start_apply_ && !start_apply_()) return false;
  for (int i = 0; i < PageCount(); ++i) {
    PropertyPage& page = *pages_[i];
    if (!page.IsCreated() || (apply_filter_ && !apply_filter_(i))) continue;
    if (!page.OnApply()) {
      if (finish_apply_) finish_apply_(false);
      // Pages before `i` stay applied.
      SetActivePage(i);
      return false;
    }
  }
  if (finish_apply_) finish_apply_(true);
  Close(IDOK);
  return true;
}

void PropertySheet::PressCancel() {
  if (closed_) return;
  for (auto* page : pages_)
    if (page->IsCreated()) page->OnReset();
  Close(IDCANCEL);
}

void PropertySheet::PressHelp() {
  if (help_) help_();
}

int PropertySheet::DoModal() { return ui_.RunSheet(*this); }

void PropertySheet::Close(int result) {
  closed_ = true;
  result_ = result;
  if (observer_) observer_->SheetClosed(result);
}

}  // namespace ui
