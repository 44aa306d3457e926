#include "admin/core/config_writer.h"

#include <algorithm>
#include <cstring>

namespace tovik {

void ConfigWriter::Section(std::string_view name) {
  if (!first_section_) out_ += "\r\n";
  first_section_ = false;
  out_ += '[';
  out_ += name;
  out_ += "]\r\n";
  HandOnFull();
}

void ConfigWriter::Setting(std::string_view key, std::string_view value) {
  // One size check and one resize for the whole line instead of one per piece.
  size_t at = out_.size();
  size_t line = key.size() + value.size() + 3;
  if (out_.capacity() - at < line) out_.reserve(std::max(at + line, 2 * out_.capacity()));
  out_.resize(at + line);
  char* p = out_.data() + at;
  std::memcpy(p, key.data(), key.size());
  p += key.size();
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
  out_ += text;
  out_ += "\r\n";
  HandOnFull();
}

void ConfigWriter::Finish() {
  if (!sink_ || out_.empty()) return;
  sink_(out_);
  out_.clear();
}

std::string IndexText(std::uint32_t n, int radix) {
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
