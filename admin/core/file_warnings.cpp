/*
 * Composes the warnings about configuration files that were cut short in reading or could not be
 * written, each ready to be shown as a message box.
 */
#include "admin/core/file_warnings.h"

namespace tovik {

Warning CutShortWarning(std::string_view file_name) {
  return {kReadFileTitle, std::string(file_name) + kCutShortText};
}

Warning CrLineEndsWarning(std::string_view file_name) {
  return {kReadFileTitle, std::string(file_name) + kCrLineEndsText};
}

Warning CutShortWarning(std::string_view file_name, const ReadStatus& status) {
  return status.cr_line_ends ? CrLineEndsWarning(file_name) : CutShortWarning(file_name);
}

Warning WriteFailedWarning(std::string_view path, std::string_view reason) {
  std::string text = "Could not write " + std::string(path);
  // With the reason "disk full" the text reads "Could not write <path> (disk full). The file was
  // left as it was."
  if (!reason.empty()) text += " (" + std::string(reason) + ")";
  text += ". The file was left as it was.";
  return {kWriteFileTitle, text, /*not_written=*/true};
}

}  // namespace tovik
