// PARSE.DAT: the header fields examined for recipients (To) and for the sender (From).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/config_file_io.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr char kParseFileName[] = "PARSE.DAT";

struct ParseRules {
  std::vector<std::string> destination;  // "To" keys, in file order
  std::vector<std::string> source;       // "From" keys, in file order
  bool opened = false;
  bool cut_short = false;         // not read whole (ReadStatus): do not rewrite
  std::vector<Warning> warnings;  // to show once at set-up
};

ParseRules ParseParseFile(std::string_view bytes);
// "[Destination]", To= lines, an empty line, "[Source]", From= lines.
std::string FormatParseFile(const std::vector<std::string>& destination,
                            const std::vector<std::string>& source);

ParseRules ReadParseFile(const std::string& config_dir,
                         platform::FileSystem& fs = platform::RealDisk());
// The page must not call this when the reading was cut short.
SaveResult WriteParseFile(const std::string& config_dir,
                          const std::vector<std::string>& destination,
                          const std::vector<std::string>& source,
                          platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
