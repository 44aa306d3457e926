// A setting, recipient, subject or file name holding CR or LF would end an SMTP command
// or a header line early and let typed text through as commands: such texts are refused.
#pragma once

#include <string_view>

namespace tovik {

inline bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace tovik
