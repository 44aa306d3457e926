// A message box as the send client shows it: title, text, icon and buttons. The
// engine returns these; the windows (or tovikctl) show them.
#pragma once

#include <string>

namespace tovik {

enum class MessageIcon { None, Exclamation, Question };
enum class MessageButtons { Ok, YesNo };

struct MessageBoxText {
  std::string title;
  std::string text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  bool operator==(const MessageBoxText&) const = default;
};

}  // namespace tovik
