// The line reader of every configuration file: the fast path (whole lines cut out of
// the bytes) must read exactly what the byte-at-a-time path reads, and the copying
// and the viewing forms of the reading loop must hand on the same settings and the same
// account of a reading cut short.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/core/config_syntax.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  ConfigFileReader fast(bytes), bytewise(bytes, /*bytewise=*/true), viewing(bytes);
  std::string fast_key, fast_value, slow_key, slow_value;
  std::string_view view_key, view_value;
  for (size_t lines = 0;; ++lines) {
    LineResult a = fast.ReadConfigLine(fast_key, fast_value);
    LineResult b = bytewise.ReadConfigLine(slow_key, slow_value);
    LineResult c = viewing.ReadConfigLineView(view_key, view_value);
    FUZZ_CHECK(a == b && a == c);
    FUZZ_CHECK(fast_key == slow_key && fast_value == slow_value);
    FUZZ_CHECK(view_key == fast_key && view_value == fast_value);
    FUZZ_CHECK(fast_key.size() < kConfigBufferSize && fast_value.size() < kConfigBufferSize);
    FUZZ_CHECK(fast.position() == bytewise.position() && fast.position() == viewing.position());
    FUZZ_CHECK(fast.position() <= bytes.size());
    FUZZ_CHECK(lines <= bytes.size());  // every line but the last takes a byte at least
    if (a != LineComplete && a != LineWithoutEquals) break;
  }
  FUZZ_CHECK(fast.overflowed() == bytewise.overflowed());
  FUZZ_CHECK(fast.cr_line_ends() == bytewise.cr_line_ends() &&
             fast.cr_line_ends() == viewing.cr_line_ends());
  // Only a CR with text after it can mean lines ended by CR alone.
  if (fast.cr_line_ends()) {
    bool cr_then_text = false;
    for (size_t i = 0; i + 1 < bytes.size() && !cr_then_text; ++i)
      cr_then_text = bytes[i] == '\r' && bytes[i + 1] != '\r' && bytes[i + 1] != '\n';
    FUZZ_CHECK(cr_then_text);
  }

  std::vector<std::pair<std::string, std::string>> copied, viewed;
  ReadStatus copied_status, viewed_status;
  ForEachSetting(bytes, copied_status, [&](const std::string& key, const std::string& value) {
    copied.emplace_back(key, value);
  });
  ForEachSettingView(bytes, viewed_status, [&](std::string_view key, std::string_view value) {
    viewed.emplace_back(std::string(key), std::string(value));
  });
  FUZZ_CHECK(copied == viewed);
  FUZZ_CHECK(copied_status.cut_short == viewed_status.cut_short);
  FUZZ_CHECK(copied_status.cr_line_ends == fast.cr_line_ends());
  FUZZ_CHECK(!copied_status.cr_line_ends || copied_status.cut_short);
  // Texts are trimmed; one of spaces alone is handed on empty.
  for (const auto& [key, value] : copied) {
    FUZZ_CHECK(key.empty() || (key.front() != ' ' && key.back() != ' '));
    FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.back() != ' '));
  }
  TrimBlanks(fast_key);
  (void)ConvertNumber(bytes.substr(0, 64));
  return 0;
}
