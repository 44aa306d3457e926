// Warnings the pages show in message boxes: {title, text}, in the order they arose.
#pragma once

#include <string>
#include <string_view>

#include "admin/core/file_warnings.h"

namespace tovik {

inline constexpr char kCreateFileFailedTitle[] = "Create File Failed";
inline constexpr char kLockFileFailedText[] =
    "Could not create greeting message lock file, ensure you have rights to this server and "
    "that the disk is not full";
inline constexpr char kMessageFileFailedText[] =
    "Could not create greeting message file, ensure you have rights to this server and that "
    "the disk is not full";

inline constexpr char kMailboxNameTitle[] = "Mailbox Directory Refused";

// The mailbox directory `path` of an account could not be made; `cause` says why (the
// system's text for the error).
Warning MailboxNotMadeWarning(std::string_view login_name, std::string_view path,
                              std::string_view cause);

// The mailbox directory is not one plain name inside the users directory.
Warning MailboxNameWarning(std::string_view login_name, std::string_view directory);

// Subscrbe.dat holds an over-long line: the changes after it were not merged, and the
// file is kept rather than removed after the save.
Warning SubscriptionsCutShortWarning();
// Subscrbe.dat ends its lines with CR alone: kept as above.
Warning SubscriptionsCrLineEndsWarning();
// An update file ends its lines with CR alone: the changes after its first line end were
// not merged, and the file is kept rather than removed after the save.
Warning UpdateFileCrLineEndsWarning(std::string_view path);

}  // namespace tovik
