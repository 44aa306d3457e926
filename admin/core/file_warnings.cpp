#include "admin/core/file_warnings.h"

namespace tovik {

Warning CutShortWarning(std::string_view file_name) {
  return {kReadFileTitle, std::string(file_name) +
                              " holds a line of 1024 or more characters. The entries after it "
                              "could not be read, so the file will not be rewritten."};
}

Warning WriteFailedWarning(std::string_view path, std::string_view reason) {
  std::string text = "Could not write " + std::string(path);
  if (!reason.empty()) text += " (" + std::string(reason) + ")";
  text += ". The file was left as it was.";
  return {kWriteFileTitle, text, /*not_written=*/true};
}

}  // namespace tovik
