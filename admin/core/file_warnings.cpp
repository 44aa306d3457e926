#include "admin/core/file_warnings.h"

namespace tovik {

ui::MessageRequest CutShortWarning(const std::string& path) {
  return {kTitleFileRead,
          "The file " + path +
              " holds a line of 1024 or more characters; reading stopped at that line.  "
              "The file will not be rewritten, so that the entries after it are kept.",
          ui::Icon::Warning, ui::Buttons::Ok};
}

ui::MessageRequest WriteFailedWarning(const std::string& path, const std::string& reason) {
  return {kTitleFileWrite,
          "The file " + path + " could not be written (" + reason +
              ").  The previous file has been kept unchanged.",
          ui::Icon::Error, ui::Buttons::Ok};
}

}  // namespace tovik
