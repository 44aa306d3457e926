// The accounts of USERS.DAT with the update files merged: read when the accounts page
// is set up, written when the sheet applies its changes.
#pragma once

#include <string>
#include <vector>

#include "admin/accounts/consumed_file.h"
#include "admin/accounts/directory_index.h"
#include "admin/accounts/file_warnings.h"
#include "admin/accounts/mailbox_step.h"
#include "platform/file_system.h"
#include "admin/accounts/read_progress.h"
#include "admin/accounts/user_account.h"

namespace tovik {

struct UserAccountStore {
  std::vector<UserAccount> accounts;       // ascending order of login name (LoginNameLess)
  std::vector<ConsumedFile> update_files;  // opened while reading; removed after a save
  bool opened = false;            // USERS.DAT could be read (the progress dialog was shown)
  bool merged = false;            // an update line met its account: the page counts as modified
  bool cut_short = false;         // an over-long line ended the reading: USERS.DAT is not rewritten
  bool cancelled = false;         // the progress asked to stop: USERS.DAT is not rewritten
  std::vector<Warning> warnings;  // to show once at set-up, in order
};

// Reads USERS.DAT from `config_dir` and merges the update files found in `users_dir`
// (both end with a separator). `progress` may be null.
UserAccountStore ReadUserAccounts(const std::string& config_dir, const std::string& users_dir,
                                  ReadProgress* progress, platform::FileSystem& fs = platform::RealDisk());

// Pass 3 alone, over an already filled collection: merges the update files of `store`'s
// accounts. Used by ReadUserAccounts.
void MergeUpdateFiles(UserAccountStore& store, const std::string& users_dir,
                      ReadProgress* progress, platform::FileSystem& fs = platform::RealDisk());
// The same with the update files of the users directory as `index` lists them.
void MergeUpdateFiles(UserAccountStore& store, const DirectoryIndex& index,
                      ReadProgress* progress, platform::FileSystem& fs);

struct AccountsWriteResult {
  bool written = false;           // USERS.DAT was replaced
  bool complete = false;          // and every mailbox and welcome message was made
  std::vector<Warning> warnings;  // write failure, mailbox and welcome warnings, in order
};

// Replaces USERS.DAT (trimming the accounts' texts), then runs the mailbox step for
// every account from the last to the first, then removes the update files that did
// not change since they were read. Refused (nothing touched) when the reading was cut
// short or cancelled; on a write failure nothing else happens and a warning says so.
AccountsWriteResult WriteUserAccounts(UserAccountStore& store, const std::string& config_dir,
                                      const std::string& users_dir, const WelcomeOptions& welcome,
                                      platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
