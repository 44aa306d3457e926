/*
 * Fills a page again on later showings only; leaving returns UpdateData's verdict.
 */
#include "ui/property_page.h"

namespace ui {

bool PropertyPage::OnSetActive() {
  if (first_set_active_)
    first_set_active_ = false;
  else
    UpdateData(false);
  return true;
}

bool PropertyPage::OnKillActive() { return UpdateData(true); }

}  // namespace ui
