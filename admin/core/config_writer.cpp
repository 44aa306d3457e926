/*
 * Builds configuration text in one buffer, where the first used_ bytes are content and the rest is
 * spare room. The writing calls reserve their exact length through Room, which calls Grow when
 * space is short, and then copy straight in. With a sink, full pieces leave after a complete line,
 * and the caller must end with Finish or the last bytes stay behind.
 */
#include "admin/core/config_writer.h"

#include <algorithm>
#include <cstring>

namespace tovik {

void ConfigWriter::Grow(size_t size) {
  // Drops the spare room first, so a reallocation copies content only.
  out_.resize(used_);
  // With a sink the bytes never grow much beyond a piece: room for one at once.
  size_t first = sink_ ? kPieceSize + 4096 : 256;
  out_.resize(std::max({used_ + size, 2 * out_.capacity(), first}));
}

void ConfigWriter::Section(std::string_view name) {
  if (!first_section_) Append("\r\n");
  first_section_ = false;
  char* p = Room(name.size() + 4);
  *p++ = '[';
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  std::memcpy(p, "]\r\n", 3);
  HandOnFull();
}

void ConfigWriter::Setting(std::string_view key, std::string_view value) {
  char* p = Room(key.size() + value.size() + 3);  // one size check for the whole line
  std::memcpy(p, key.data(), key.size());
  p += key.size();
  *p++ = '=';
  std::memcpy(p, value.data(), value.size());
  p += value.size();
  p[0] = '\r';
  p[1] = '\n';
  HandOnFull();
}

void ConfigWriter::Setting(std::string_view name, std::string_view index, std::string_view value) {
  char* p = Room(name.size() + index.size() + value.size() + 3);
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  std::memcpy(p, index.data(), index.size());
  p += index.size();
  *p++ = '=';
  std::memcpy(p, value.data(), value.size());
  p += value.size();
  p[0] = '\r';
  p[1] = '\n';
  HandOnFull();
}

void ConfigWriter::YesNo(std::string_view key, bool yes) { Setting(key, yes ? "Yes" : "No"); }

void ConfigWriter::Number(std::string_view key, std::int64_t value) {
  Setting(key, std::to_string(value));
}

void ConfigWriter::Line(std::string_view text) {
  char* p = Room(text.size() + 2);
  std::memcpy(p, text.data(), text.size());
  std::memcpy(p + text.size(), "\r\n", 2);
  HandOnFull();
}

void ConfigWriter::Finish() {
  if (!sink_ || used_ == 0) return;
  // The view points into the reused buffer, so the sink must use or copy it before the next write.
  sink_(std::string_view(out_.data(), used_));
  used_ = 0;  // the room stays for the next piece
}

// Fills the buffer from its end, lowest digit first: 26 in radix 16 stores "a", then "1" before
// it, giving "1a". The 16 places and 16 digits suit radixes 4 to 16.
std::string IndexText(std::uint32_t n, int radix) {
  // The loop below would leave zero as an empty text.
  if (n == 0) return "0";
  static constexpr char kDigits[] = "0123456789abcdef";
  char buf[16];
  int i = 16;
  while (n) {
    buf[--i] = kDigits[n % static_cast<unsigned>(radix)];
    n /= static_cast<unsigned>(radix);
  }
  return std::string(buf + i, buf + 16);
}

}  // namespace tovik
