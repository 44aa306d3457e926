// The one syntax of every configuration file: the line reader, the trimming rule,
// key comparison, the first-letter test, number conversion and the reading loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tovik {

enum LineResult {
  LineComplete = 0,       // "=" found, value ended by LF
  LineWithoutEquals = 1,  // LF before any "="
  LineEndOfFile = 3,      // end of file before any "=" on this line
  LineIncomplete = 4,     // key or value reached 1024 bytes, or end of file inside the value
};

// Key and value buffers hold at most this many characters (plus the terminating zero).
inline constexpr size_t kConfigBufferSize = 1024;

// Reads lines from a file's bytes, one at a time, exactly as the byte-wise reader does.
class ConfigFileReader {
 public:
  // `bytewise` forces the byte-at-a-time path for every line (tests compare the two).
  explicit ConfigFileReader(std::string_view bytes, bool bytewise = false)
      : bytes_(bytes), bytewise_(bytewise) {}

  // Fills `key` and `value` with the line's texts as zero-terminated buffers would hold
  // them: CR bytes are dropped except one left at the very end by the end of the file,
  // and a text ends at its first NUL byte. After an overflow (a key or value of 1024
  // characters) both are left empty and overflowed() becomes true.
  LineResult ReadConfigLine(std::string& key, std::string& value);
  // The same line without copies: `key` and `value` view the file's bytes for a line cut
  // out whole, or the reader's own buffers (valid until the next line is read) otherwise.
  LineResult ReadConfigLineView(std::string_view& key, std::string_view& value);

  bool overflowed() const { return overflowed_; }
  // The file ends its lines with CR alone: a line that no LF ends (the reading stopped in
  // it at the end of the file or at 1024 characters) holds a CR followed by a byte other
  // than CR or LF, so what stands after that CR was glued onto the line before. A CR
  // inside a line that an LF ends, and CR bytes at the very end, do not count.
  bool cr_line_ends() const { return cr_line_ends_; }
  size_t position() const { return pos_; }

 private:
  // Lines without CR or NUL bytes are cut out whole; the others go byte by byte.
  bool ReadPlainLine(std::string_view& key, std::string_view& value, LineResult& result);
  // The views and the position once the line's "=" (or none), end and length are known.
  bool FinishPlainLine(const char* begin, const char* eq, const char* nl, size_t len,
                       std::string_view& key, std::string_view& value, LineResult& result);
  LineResult ReadBytewise(std::string& key, std::string& value);

  std::string_view bytes_;
  std::string key_buffer_, value_buffer_;  // lines read byte by byte, for the views
  size_t pos_ = 0;
  bool overflowed_ = false;
  bool cr_line_ends_ = false;
  bool bytewise_ = false;
};

// Removes leading and trailing spaces (0x20 only) in place.
void TrimBlanks(std::string& text);

// The text without its leading and trailing spaces (0x20 only).
inline std::string_view TrimmedBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t first = 0;
  while (first < end && text[first] == ' ') ++first;
  return text.substr(first, end - first);
}

// Equal after folding 'A'..'Z' onto 'a'..'z'; every other byte must match.
bool KeyEquals(std::string_view key, std::string_view name);

// The value's first character equals `letter` in either case; an empty value starts with none.
bool StartsWithLetter(std::string_view value, char letter);

// Lenient decimal conversion: leading white space, one optional sign, digits up to the
// first non-digit; no digits give 0; no overflow check (the value wraps at 32 bits).
std::int32_t ConvertNumber(std::string_view text);

// How a reading loop ended.
struct ReadStatus {
  bool opened = false;  // the file existed and could be read
  // The reading did not get through the file's lines, so the file must not be rewritten:
  // a line of 1024 or more characters ended it, or the lines end with CR alone.
  bool cut_short = false;
  bool cr_line_ends = false;  // cut short because the lines end with CR alone
};

// The standard reading loop over a file's bytes: skips comment, header and indented
// lines, lines without "=", and lines whose key or value is empty before trimming;
// trims both and hands every other setting to `apply` in file order.
void ForEachSetting(
    std::string_view bytes, ReadStatus& status,
    const std::function<void(const std::string& key, const std::string& value)>& apply);

// The same loop handing on views: `apply(std::string_view key, std::string_view value)`.
// The texts view the file's bytes where a line was cut out whole, otherwise the loop's
// own buffers, which stay valid only during the call.
template <class Apply>
void ForEachSettingView(std::string_view bytes, ReadStatus& status, Apply&& apply) {
  ConfigFileReader reader(bytes);
  std::string_view key, value;
  for (;;) {
    LineResult r = reader.ReadConfigLineView(key, value);
    bool skip = key.empty() || key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[' ||
                r == LineWithoutEquals || value.empty();
    if (!skip) apply(TrimmedBlanks(key), TrimmedBlanks(value));
    if (r != LineComplete && r != LineWithoutEquals) break;
  }
  if (reader.overflowed()) status.cut_short = true;
  if (reader.cr_line_ends()) status.cut_short = status.cr_line_ends = true;
}

// Reads `path` (found without regard to case) and runs the standard loop over it.
ReadStatus ReadSettingsFile(
    const std::string& path,
    const std::function<void(const std::string& key, const std::string& value)>& apply);

}  // namespace tovik
