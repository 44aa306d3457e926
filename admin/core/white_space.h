// Trimming what the administrator typed: white space (spaces, tabs, line breaks, vertical
// tab, form feed) at both ends of a text goes, everything between stays as typed.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

inline bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Removes white space at both ends of `text`.
inline std::string StripWhiteSpace(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace tovik
