/*
 * Prepares typed text for sending: PrepareBodyText cuts it to the room left, breaks long lines,
 * doubles leading periods and appends the result.
 */
#include "sendclient/body_text.h"

namespace tovik {
namespace {

constexpr int kFlagAfter = 80;
constexpr int kBreakAfter = 100;

}  // namespace

std::string BreakLongLines(std::string s) {
  int counter = 0;
  bool flag = false;
  // The walk also visits the characters it inserts.
  for (size_t i = 0; i < s.size(); ++i) {
    ++counter;
    // The flag set at the 81st character of the first line acts from the 82nd on.
    if (flag) {
      if (s[i] == ' ') {
        s[i] = '\r';
        s.insert(i + 1, 1, '\n');
        counter = 0;
        flag = false;
      } else if (s[i] == ',' || s[i] == '-' || s[i] == '.') {
        s.insert(i + 1, "\r\n");
        counter = 0;
        flag = false;
      }
    }
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      counter = 0;
      flag = false;
    } else if (counter > kBreakAfter) {
      s.insert(i, "\r\n");
      // Steps onto the character moved to the new line, so it is neither examined again nor
      // counted.
      i += 2;
      counter = 0;
      flag = false;
    } else if (counter > kFlagAfter) {
      flag = true;
    }
  }
  return s;
}

std::string DoubleLeadingPeriods(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  bool line_start = true;
  for (char c : text) {
    if (line_start && c == '.') out += '.';
    out += c;
    line_start = c == '\n';
  }
  return out;
}

void PrepareBodyText(ComposeBuffer& buffer, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  size_t used = buffer.length() + 1;  // the terminating zero
  size_t room = buffer.size() > used ? buffer.size() - used : 0;
  // Cut before the insertions, so added line breaks and periods cost no typed text.
  if (text.size() > room) text = text.substr(0, room);
  // Breaking comes first because it can make new lines that begin with '.': a break after the
  // first period of "..." leaves ".." at a line start, which then needs doubling.
  buffer.Append(DoubleLeadingPeriods(BreakLongLines(std::string(text))));
}

}  // namespace tovik
