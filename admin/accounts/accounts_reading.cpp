/*
 * Reads the accounts and prepares their list rows in one callback run beside the progress window,
 * then returns both together.
 */
#include "admin/accounts/accounts_reading.h"

#include "admin/accounts/progress_relay.h"
#include "admin/accounts/reading_users_dialog.h"

namespace tovik {

AccountsReading ReadAccountsShowingProgress(ui::Ui& ui, const std::string& config_dir,
                                            const std::string& users_dir,
                                            platform::FileSystem& fs) {
  CReadingUsersDialog window(ui);
  bool cancelled = false;
  AccountsReading read = ReadBeside<AccountsReading>(
      window,
      [&](ReadProgress& progress) {
        AccountsReading r;
        r.store = ReadUserAccounts(config_dir, users_dir, &progress, fs);
        r.rows.Reserve(r.store.accounts.size());
        for (const auto& a : r.store.accounts) r.rows.Add(a.login_name, a.full_name);
        return r;
      },
      cancelled);
  window.Close();
  // A Cancel is not recorded here when the file did not open, so the page can still report "no
  // file" instead of "cancelled".
  if (cancelled && read.store.opened) read.store.cancelled = true;
  return read;
}

}  // namespace tovik
