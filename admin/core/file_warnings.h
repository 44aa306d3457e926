// The warnings every configuration file shares when it cannot be read whole or cannot
// be written; shown in a message box by the page that owns the file.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "admin/core/config_syntax.h"
#include "ui/ui_services.h"

namespace tovik {

struct Warning {
  Warning() = default;
  Warning(std::string title, std::string text, bool not_written = false)
      : title(std::move(title)), text(std::move(text)), not_written(not_written) {}

  std::string title;
  std::string text;
  // It tells of something the apply had to write and did not (the command line then
  // reports failure). Not part of what is shown, so not compared.
  bool not_written = false;
  bool operator==(const Warning& other) const { return title == other.title && text == other.text; }
  // As a message box: warning icon and an OK button.
  operator ui::MessageRequest() const { return {title, text, ui::Icon::Warning, ui::Buttons::Ok}; }
};

inline constexpr char kReadFileTitle[] = "Read File Failed";
inline constexpr char kWriteFileTitle[] = "Write File Failed";

// What follows the file's name in the warnings of a file kept as it was read.
inline constexpr char kCutShortText[] =
    " holds a line of 1024 or more characters. The entries after it could not be read, so the "
    "file will not be rewritten.";
inline constexpr char kCrLineEndsText[] =
    " ends its lines with CR alone instead of CR LF, so its entries could not be read as "
    "lines. The file will not be rewritten.";

// A line of 1024 or more characters ended the reading: the file is kept as it is.
Warning CutShortWarning(std::string_view file_name);
// The lines end with CR alone, so the file read as one line: it is kept as it is.
Warning CrLineEndsWarning(std::string_view file_name);
// The warning for a reading cut short, whichever of the two cut it short.
Warning CutShortWarning(std::string_view file_name, const ReadStatus& status);
// The file could not be written; it and what was merged into it are kept.
Warning WriteFailedWarning(std::string_view path, std::string_view reason);

}  // namespace tovik
