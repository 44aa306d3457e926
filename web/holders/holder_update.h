// A holder's change of his own account, made as the mail server asks for one: an update
// file beside his mailbox directory, then merged at once by the accounts page under the
// site's lock, as `tovikctl apply` merges it for that page alone.
#pragma once

#include <optional>
#include <string>

#include "admin/accounts/user_account.h"

namespace tovik::web {

// The keys an update file can carry; a key not set is left as it is.
struct HolderChange {
  std::optional<std::string> full_name;
  std::optional<std::string> stored_password;  // already in its stored form
  std::optional<bool> notify;
  std::optional<bool> forwarding;
  std::optional<std::string> forward_address;

  bool Any() const {
    return full_name || stored_password || notify || forwarding || forward_address;
  }
};

// The update file's bytes: the ACCOUNT line naming `login`, then the keys set, in the
// order of the format's table, every line ended by CR LF.
std::string FormatUpdateFile(const std::string& login, const HolderChange& change);

enum class SaveOutcome {
  kMerged,        // written and merged: USERS.DAT holds the change
  kLeftForMerge,  // written, but the merge did not take it: it waits for the next one
  kNoMailbox,     // the account's mailbox directory is no plain name: nothing written
  kWaiting,       // an update file for the account is there and could not be merged first
  kNotWritten,    // the update file could not be written
};

struct SaveOptions {
  std::string base_dir;
  std::string who;  // the holder, as the site's history names who made the change
};

// Writes the update file for `account` (as read from USERS.DAT) atomically, never
// through a link, and merges it. An update file already waiting for the account (the
// mail server's) is merged first, so that it is not replaced unmerged. Saves run one at
// a time in the process.
SaveOutcome SaveHolderChange(const SaveOptions& options, const UserAccount& account,
                             const HolderChange& change);

}  // namespace tovik::web
