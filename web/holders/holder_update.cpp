#include "web/holders/holder_update.h"

#include <mutex>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/update_file.h"
#include "admin/script/site_edit.h"
#include "platform/file_system.h"
#include "web/holders/holder_accounts.h"

namespace tovik::web {
namespace {

std::string Line(const char* key, const std::string& value) {
  return std::string(key) + "=" + value + "\r\n";
}

const char* YesNo(bool on) { return on ? "YES" : "NO"; }

// Opens the site as `tovikctl apply` does and presses OK with only the accounts page
// applied: it merged the update files at its set-up, writes USERS.DAT and removes them.
int MergeUpdateFiles(const SaveOptions& options) {
  script::SiteOptions site;
  site.base = options.base_dir;
  site.history.administrator = options.who;  // the holder, named in History/
  site.history.program = "tovik-web My account";
  site.release = true;
  return script::RunSiteEdit(site, [](script::SiteEdit& edit) {
    edit.Changed(edit.Page<CPropPageAccounts>());
    return true;
  });
}

}  // namespace

std::string FormatUpdateFile(const std::string& login, const HolderChange& change) {
  std::string out = Line("ACCOUNT", login);
  if (change.full_name) out += Line("FULLNAME", *change.full_name);
  if (change.stored_password) out += Line("PASSWORD", *change.stored_password);
  if (change.notify) out += Line("NOTIFY", YesNo(*change.notify));
  if (change.forwarding) out += Line("FORWARD", YesNo(*change.forwarding));
  if (change.forward_address) out += Line("FORWARDTO", *change.forward_address);
  return out;
}

SaveOutcome SaveHolderChange(const SaveOptions& options, const UserAccount& account,
                             const HolderChange& change) {
  // The engine's commands are made for one at a time.
  static std::mutex one_at_a_time;
  std::lock_guard lock(one_at_a_time);
  if (!IsPlainMailboxName(account.mailbox_directory)) return SaveOutcome::kNoMailbox;
  platform::FileSystem& fs = platform::RealDisk();
  const std::string users = UsersDirectoryOf(options.base_dir, fs);
  const std::string name = account.mailbox_directory + kUpdateFileExtension;
  // The merge finds the file without regard to case: so is one already waiting found.
  std::string path = fs.FindInDirectory(users, name);
  if (fs.Status(path, false)) {
    MergeUpdateFiles(options);
    if (fs.Status(path, false)) return SaveOutcome::kWaiting;
    path = users + name;
  }
  if (!fs.WriteFileAtomically(path, FormatUpdateFile(account.login_name, change)))
    return SaveOutcome::kNotWritten;
  // Whatever else the merge could not write, the file is gone once USERS.DAT took it.
  MergeUpdateFiles(options);
  if (fs.Status(fs.FindInDirectory(users, name), false)) return SaveOutcome::kLeftForMerge;
  return SaveOutcome::kMerged;
}

}  // namespace tovik::web
