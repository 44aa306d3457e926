#include "admin/accounts/user_account_store.h"

#include <algorithm>
#include <memory>

#include "admin/accounts/directory_index.h"
#include "admin/accounts/listing_ahead.h"
#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/update_file.h"
#include "admin/accounts/users_file.h"
#include "platform/ascii_case.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {
namespace {

// A name an update file of some mailbox could have (the look-up ignores case).
bool HasUpdateFileExtension(std::string_view name) {
  constexpr std::string_view ext = kUpdateFileExtension;
  return name.size() >= ext.size() &&
         platform::EqualsIgnoringCase(name.substr(name.size() - ext.size()), ext);
}

bool ReportDue(int done, int n) {
  int first = std::max(1, n / 100);
  return done == first || (done > first && (done - first) % 10 == 0);
}

}  // namespace

UserAccountStore ReadUserAccounts(const std::string& config_dir, const std::string& users_dir,
                                  ReadProgress* progress, platform::FileSystem& fs) {
  UserAccountStore store;
  // The update files of the users directory are listed while USERS.DAT is read and
  // parsed: on 100,000 accounts and two cores `apply` takes 0.196 s instead of 0.226 and
  // `user list` 0.187 s instead of 0.237 (medians of 21 and 15 runs).
  ListingAhead listing(users_dir, HasUpdateFileExtension);
  auto bytes = fs.ReadWholeFile(fs.FindInDirectory(config_dir, kUsersFileName));
  if (!bytes) return store;
  store.opened = true;
  ParsedUsers parsed = ParseUsersFile(*bytes, progress);
  store.accounts = std::move(parsed.accounts);
  store.cut_short = parsed.cut_short;
  store.cancelled = parsed.cancelled;
  if (store.cut_short)
    store.warnings.push_back(parsed.cr_line_ends ? CrLineEndsWarning(kUsersFileName)
                                                 : CutShortWarning(kUsersFileName));
  if (!store.cancelled) MergeUpdateFiles(store, listing.Take(), progress, fs);
  return store;
}

void MergeUpdateFiles(UserAccountStore& store, const std::string& users_dir,
                      ReadProgress* progress, platform::FileSystem& fs) {
  // Only the update files are listed: on a site of 100,000 mailboxes and 1,000 update
  // files reading the accounts took 274 ms instead of 322 (BM_ReadUserAccounts).
  MergeUpdateFiles(store, DirectoryIndex(users_dir, HasUpdateFileExtension), progress, fs);
}

void MergeUpdateFiles(UserAccountStore& store, const DirectoryIndex& index,
                      ReadProgress* progress, platform::FileSystem& fs) {
  const int n = static_cast<int>(store.accounts.size());
  if (progress) progress->BeginPhase(kPhaseChecking, n);
  std::string current_name;
  for (int i = 0; i < n; ++i) {
    UserAccount& account = store.accounts[static_cast<size_t>(i)];
    if (IsPlainMailboxName(account.mailbox_directory)) {
      auto path = index.Find(account.mailbox_directory + kUpdateFileExtension);
      ConsumedFile file;
      std::optional<std::string> bytes;
      if (path && fs.FileExists(*path) && StampFile(*path, file, fs))
        bytes = fs.ReadWholeFile(*path);
      if (bytes) {
        bool cr_line_ends = false;
        if (ApplyUpdateFile(*bytes, account, current_name, &cr_line_ends)) store.merged = true;
        if (cr_line_ends)  // not all of it was read: kept rather than removed after the save
          store.warnings.push_back(UpdateFileCrLineEndsWarning(*path));
        else
          store.update_files.push_back(std::move(file));
      }
    } else {
      store.warnings.push_back(MailboxNameWarning(account.login_name, account.mailbox_directory));
    }
    if (ReportDue(i + 1, n)) {
      if (progress) {
        progress->SetPosition(i + 1);
        progress->SetCount(i);
        if (progress->CancelRequested()) {
          store.cancelled = true;
          return;
        }
      }
    }
  }
}

AccountsWriteResult WriteUserAccounts(UserAccountStore& store, const std::string& config_dir,
                                      const std::string& users_dir, const WelcomeOptions& welcome,
                                      platform::FileSystem& fs) {
  AccountsWriteResult result;
  const std::string path = fs.FindInDirectory(config_dir, kUsersFileName);
  if (store.cut_short || store.cancelled) return result;
  // The bytes go to the file as they are made: a large file never stands whole in
  // memory, and no buffer for it is cleared and grown (user set on 100,000 accounts:
  // 103 MB at its peak instead of 171, and a tenth faster, bench/tovikctl/one_row_commands.py).
  // The users directory is listed for the mailbox step while USERS.DAT is written: on
  // 100,000 accounts and two cores `user set` takes 0.349 s instead of 0.413 and `user
  // add` 0.369 s instead of 0.421 (medians of 21 and 9 runs).
  ListingAhead listing(users_dir);
  std::string error;
  auto file = fs.OpenForReplace(path, /*keep_if_unchanged=*/true, &error);
  bool written = file != nullptr;
  if (written) {
    FormatUsersFile(store.accounts, [&](std::string_view piece) { file->Write(piece); });
    written = file->Commit();
    if (!written) error = file->error();
  }
  if (!written) {
    result.warnings.push_back(WriteFailedWarning(path, error));
    return result;
  }
  result.written = true;
  result.complete = true;
  // Mailboxes that a run cut off left half made under their temporary names go first.
  // The users directory is listed once for both unless it holds such names: on a site
  // of 100,000 mailboxes that saves a tenth of the write (BM_WriteUserAccounts).
  auto step = std::make_unique<MailboxStep>(users_dir, welcome, fs, listing.Take());
  if (step->ListsTemporaries() && fs.RemoveStaleTemporaries(users_dir) > 0)
    step = std::make_unique<MailboxStep>(users_dir, welcome, fs);
  for (auto it = store.accounts.rbegin(); it != store.accounts.rend(); ++it)
    if (!step->Run(*it, result.warnings)) result.complete = false;
  for (const auto& file : store.update_files) RemoveIfUnchanged(file, fs);
  store.update_files.clear();
  return result;
}

}  // namespace tovik
