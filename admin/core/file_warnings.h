// The messages every configuration file shares when it cannot be read whole or
// cannot be written.
#pragma once

#include <string>

#include "ui/ui_services.h"

namespace tovik {

// A line of 1024 or more characters ended the reading: the file is kept as it is.
ui::MessageRequest CutShortWarning(const std::string& path);
// Writing the file failed; the old file stays as it was.
ui::MessageRequest WriteFailedWarning(const std::string& path, const std::string& reason);

inline constexpr const char* kTitleFileRead = "File Read Problem";
inline constexpr const char* kTitleFileWrite = "File Write Failed";

}  // namespace tovik
