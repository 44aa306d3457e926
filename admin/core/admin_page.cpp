/*
 * Moves activation from page to page on first display, until it reaches a page already marked as
 * shown.
 */
#include "admin/core/admin_page.h"

#include "ui/property_sheet.h"

namespace tovik {

bool AdminPage::OnInitDialog() {
  first_shown_ = false;
  return ui::PropertyPage::OnInitDialog();
}

bool AdminPage::OnSetActive() {
  ui::PropertyPage::OnSetActive();
  // Without a sheet the page stays unmarked for a later activation.
  if (first_shown_ || !Sheet()) return true;
  int next = Sheet()->NextPageToCreate(Index());
  if (MarksShownBeforeAsking()) {
    first_shown_ = true;
    Sheet()->SetActivePage(next);
  } else {
    Sheet()->SetActivePage(next);
    first_shown_ = true;
  }
  return true;
}

}  // namespace tovik
