// The checks of an account's mailbox that a command makes before anything is written,
// so that a refusal writes nothing and a dry run refuses alike.
#pragma once

#include <string>

#include "admin/accounts/user_account.h"
#include "admin/script/account_fields.h"
#include "admin/script/site_edit.h"

namespace tovik::script {

// Whether the mailbox of `account` (as the page holds it) can be made when it is saved:
// false, the refusal printed, when its name is no plain directory name, is too long, is
// taken by something that is not a directory, or the users directory cannot be written.
bool MailboxAccepted(SiteEdit& site, const tovik::UserAccount& account);
// The refusal of a mail store given longer than a directory name may be; false when
// it is not.
bool MailStoreTooLong(SiteEdit& site, const std::string& login, const AccountFields& fields);

}  // namespace tovik::script
