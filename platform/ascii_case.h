// Comparison of byte texts without regard to case: only 'A'..'Z' fold onto 'a'..'z',
// every other byte compares as it is (texts are single-byte, never converted). The
// locale plays no part.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
inline unsigned char UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// `text` with 'A'..'Z' folded onto 'a'..'z' (or 'a'..'z' onto 'A'..'Z').
inline std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return out;
}
inline std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
  return out;
}

// <0, 0 or >0, byte by byte after folding; a shorter prefix sorts first.
inline int CompareIgnoringCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

// FNV-1a over the folded bytes, its high bits mixed down: texts equal without regard to
// case hash alike, for open tables keyed by such texts.
inline unsigned long long FoldedHash(std::string_view text) {
  unsigned long long h = 14695981039346656037ull;
  for (char c : text) h = (h ^ FoldAscii(static_cast<unsigned char>(c))) * 1099511628211ull;
  return h ^ (h >> 29);
}

}  // namespace platform
