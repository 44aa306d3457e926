/*
 * Builds titles and texts only; showing them is left to others. The views passed in are copied
 * into the text, so they need to live only for the call. No function here sets not_written: a
 * caller for whom something stayed unwritten sets it on the returned warning, as the mailbox step
 * does.
 */
#include "admin/accounts/file_warnings.h"

namespace tovik {

Warning MailboxNameWarning(std::string_view login_name, std::string_view directory) {
  return {kMailboxNameTitle, "The mailbox directory \"" + std::string(directory) +
                                 "\" of account " + std::string(login_name) +
                                 " is not a plain directory name; its mailbox, welcome "
                                 "message and update file were not touched."};
}

// The closing full stop is added here, so `cause` should come without one: "File exists" ends the
// text as "could not be created: File exists."
Warning MailboxNotMadeWarning(std::string_view login_name, std::string_view path,
                              std::string_view cause) {
  return {kCreateFileFailedTitle, "The mailbox directory \"" + std::string(path) +
                                      "\" of account " + std::string(login_name) +
                                      " could not be created: " + std::string(cause) + "."};
}

Warning SubscriptionsCutShortWarning() {
  return {kReadFileTitle,
          "Subscrbe.dat holds a line of 1024 or more characters. The subscription changes "
          "after it could not be read, so the file will be kept and merged again."};
}

Warning SubscriptionsCrLineEndsWarning() {
  return {kReadFileTitle,
          "Subscrbe.dat ends its lines with CR alone instead of CR LF, so its subscription "
          "changes could not be read as lines. The file will be kept as it is."};
}

// Takes the path because the file differs from call to call, whereas the Subscrbe.dat warnings
// have their file name fixed in the text.
Warning UpdateFileCrLineEndsWarning(std::string_view path) {
  return {kReadFileTitle, "The update file " + std::string(path) +
                              " ends its lines with CR alone instead of CR LF, so its "
                              "changes could not be read as lines. The file will be kept as "
                              "it is."};
}

}  // namespace tovik
