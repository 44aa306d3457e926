// The mailbox step run for every account at saving: a missing mailbox directory is
// created, and a directory just created receives the welcome message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/accounts/directory_index.h"
#include "admin/accounts/file_warnings.h"
#include "admin/accounts/user_account.h"
#include "platform/file_system.h"

namespace tovik {

// The accounts page's settings at the moment of saving.
struct WelcomeOptions {
  bool create_welcome = true;  // "Create welcome message"
  std::string override_path;   // a text file that replaces the built-in body; may be empty
};

// Why the mailbox directory `name` (a plain mailbox name) could not be made in
// `users_dir` now, as an errno value: ENAMETOOLONG for a name longer than
// kMailboxNameLimit, EEXIST when something that is not a directory holds its place, the
// users directory's own reason (EACCES, EROFS, ...) when it cannot be written to. 0 when
// the mailbox is there (found as the step finds it, without regard to case) or can be
// made. Lets a caller refuse an account before anything is written.
int MailboxBlocked(const std::string& users_dir, const std::string& name);

class MailboxStep {
 public:
  // Lists the users directory (which ends with a separator) once. Mailboxes and their
  // files are made through `fs`.
  MailboxStep(std::string users_dir, WelcomeOptions options,
              platform::FileSystem& fs = platform::RealDisk());
  // With the users directory as `listing` lists it.
  MailboxStep(std::string users_dir, WelcomeOptions options, platform::FileSystem& fs,
              DirectoryIndex listing);

  // The listing holds names of temporaries (a run cut off may have left mailboxes half
  // made under them).
  bool ListsTemporaries() const;

  // Runs the step for one account (its texts already trimmed); warnings are appended.
  // False when its mailbox or welcome message could not be made.
  bool Run(const UserAccount& account, std::vector<Warning>& warnings);

 private:
  bool WriteWelcome(const UserAccount& account, const std::string& mailbox,
                    std::vector<Warning>& warnings);
  const std::optional<std::string>& OverrideBody();

  std::string users_dir_;
  WelcomeOptions options_;
  platform::FileSystem& fs_;
  DirectoryIndex index_;
  bool override_read_ = false;
  std::optional<std::string> override_body_;
};

}  // namespace tovik
