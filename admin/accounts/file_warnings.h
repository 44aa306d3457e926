// Warnings the pages show in message boxes: {title, text}, in the order they arose.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

struct Warning {
  std::string title;
  std::string text;
  bool operator==(const Warning&) const = default;
};

inline constexpr char kCreateFileFailedTitle[] = "Create File Failed";
inline constexpr char kLockFileFailedText[] =
    "Could not create greeting message lock file, ensure you have rights to this server and "
    "that the disk is not full";
inline constexpr char kMessageFileFailedText[] =
    "Could not create greeting message file, ensure you have rights to this server and that "
    "the disk is not full";

inline constexpr char kReadFileTitle[] = "Read File Failed";
inline constexpr char kWriteFileTitle[] = "Write File Failed";
inline constexpr char kMailboxNameTitle[] = "Mailbox Directory Refused";

// A line of 1024 or more characters ended the reading: the file is kept as it is.
Warning CutShortWarning(std::string_view file_name);
// The file could not be written; what was merged into it is kept for next time.
Warning WriteFailedWarning(std::string_view path, std::string_view reason);
// The mailbox directory is not one plain name inside the users directory.
Warning MailboxNameWarning(std::string_view login_name, std::string_view directory);

}  // namespace tovik
