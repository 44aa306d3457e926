// The accounts page's reading: ReadUserAccounts on a worker thread while the "Reading
// Users" window shows its phases on the event thread, and the list's rows made ready on
// the worker too, so that nothing long holds up the window's events.
#pragma once

#include <string>

#include "admin/accounts/user_account_store.h"
#include "platform/file_system.h"
#include "ui/report_list.h"
#include "ui/ui_services.h"

namespace tovik {

struct AccountsReading {
  UserAccountStore store;
  ui::ReportRows rows;  // login name and account holder of every account, in list order
};

// Reads as ReadUserAccounts does, showing "Reading Users" on `ui` while USERS.DAT is
// read (only when it opens). A Cancel pressed while the window is up leaves the store
// cancelled, whether or not the reading had got to its end.
AccountsReading ReadAccountsShowingProgress(ui::Ui& ui, const std::string& config_dir,
                                            const std::string& users_dir,
                                            platform::FileSystem& fs);

}  // namespace tovik
