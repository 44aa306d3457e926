// Builds a configuration file the way every writer does: sections separated by an
// empty line, "Key=Value" settings, CR LF line ends, values written exactly as held.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tovik {

class ConfigWriter {
 public:
  ConfigWriter() = default;
  // Hands the bytes on to `sink` in pieces as they are built (for large files, which
  // then never stand whole in memory); Finish() hands on the rest.
  explicit ConfigWriter(std::function<void(std::string_view piece)> sink)
      : sink_(std::move(sink)) {}

  // "[name]"; every section after the first is preceded by an empty line.
  void Section(std::string_view name);
  void Setting(std::string_view key, std::string_view value);
  // The same with the key in two pieces, a name and its index text (no key is built).
  void Setting(std::string_view name, std::string_view index, std::string_view value);
  void YesNo(std::string_view name, std::string_view index, bool yes) {
    Setting(name, index, yes ? "Yes" : "No");
  }
  void YesNo(std::string_view key, bool yes);
  void Number(std::string_view key, std::int64_t value);
  // A bare line (for files whose Part gives raw lines).
  void Line(std::string_view text);

  const std::string& bytes() const {
    out_.resize(used_);
    return out_;
  }
  std::string Take() {
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
  }
  // With a sink: hands on what has not been handed on yet.
  void Finish();

 private:
  void HandOnFull() {
    if (sink_ && used_ >= kPieceSize) Finish();
  }

  static constexpr size_t kPieceSize = 1 << 16;
  std::function<void(std::string_view piece)> sink_;
  // Room for `size` more bytes at the end; returns where they go.
  char* Room(size_t size) {
    if (out_.size() - used_ < size) Grow(size);
    char* at = out_.data() + used_;
    used_ += size;
    return at;
  }
  void Grow(size_t size);
  void Append(std::string_view text) { std::memcpy(Room(text.size()), text.data(), text.size()); }

  // The bytes built are the first `used_` of `out_`; the rest is room already made (so
  // that a line is copied in without the string's size being set line by line).
  mutable std::string out_;
  size_t used_ = 0;
  bool first_section_ = true;
};

// The index text of an indexed key: decimal, or lower-case hexadecimal without prefix.
std::string IndexText(std::uint32_t n, int radix);

}  // namespace tovik
