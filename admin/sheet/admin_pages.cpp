/*
 * Builds the fifteen pages of the configuration sheet and hands them back as one owning list, in
 * tab order. Most pages are made and appended on their own. The auto-CC and responder pages are
 * first linked to each other, so that each can reach the other while the sheet runs.
 */
#include "admin/sheet/admin_pages.h"

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parser_page.h"
#include "admin/options/advanced_page.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/notify_page.h"
#include "admin/options/ports_page.h"
#include "admin/options/printing_page.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/responders_page.h"
#include "admin/routing/schedule_page.h"

namespace tovik {

// Each call makes a fresh set of pages, owned by the returned list. The push order is the tab
// order, so a page put in between shifts the tabs after it.
PageList CreateAdminPages() {
  PageList pages;
  pages.push_back(std::make_unique<CPropPageGeneral>());      // 1
  pages.push_back(std::make_unique<CPropPageLogging>());      // 2
  pages.push_back(std::make_unique<CPropPagePorts>());        // 3
  pages.push_back(std::make_unique<CPropPageConnect>());      // 4
  pages.push_back(std::make_unique<CPropPageDomain>());       // 5
  pages.push_back(std::make_unique<CPropPageSchedule>());     // 6
  pages.push_back(std::make_unique<CPropPageAccounts>());     // 7
  pages.push_back(std::make_unique<CPropPageNotify>());       // 8
  pages.push_back(std::make_unique<CPropPageAlias>());        // 9
  pages.push_back(std::make_unique<CPropPageReplacement>());  // 10
  auto autocc = std::make_unique<CPropPageAutoCC>();
  auto responders = std::make_unique<CPropPageResponders>();
  // Linked while both locals still own their pages: after std::move, get() would give null. Moving
  // a unique_ptr leaves the page at its address, so both pointers hold as long as the list keeps
  // both pages.
  autocc->SetMailingListChoices(responders.get());
  responders->SetMailingListSource(autocc.get());
  pages.push_back(std::move(autocc));                         // 11
  pages.push_back(std::move(responders));                     // 12
  pages.push_back(std::make_unique<CProgPageParser>());       // 13
  pages.push_back(std::make_unique<CPropPagePrinting>());     // 14
  pages.push_back(std::make_unique<CPropPageAdvanced>());     // 15
  return pages;
}

}  // namespace tovik
