#include "admin/core/config_syntax.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ascii_case.h"
#include "platform/files.h"

namespace tovik {
namespace {

// A zero-terminated buffer ends at its first NUL byte.
void CutAtNul(std::string& text) {
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
}

// Stores a byte at the current position; a CR is stored but the position does not
// advance, so the next byte overwrites it. Returns the new position.
inline void Store(std::string& buf, size_t& pos, char c) {
  if (pos < buf.size())
    buf[pos] = c;
  else
    buf.push_back(c);
  if (c != '\r') ++pos;
}

// The buffer ends at `pos`: the terminating byte overwrote whatever stood there.
inline void Terminate(std::string& buf, size_t pos) {
  buf.resize(pos);
  CutAtNul(buf);
}

// The buffer's content at the end of the file: the positions written so far, plus a CR
// left at the end (nothing overwrote it).
inline void Finish(std::string& buf, size_t pos) {
  if (buf.size() > pos + 1) buf.resize(pos + 1);
  if (buf.size() == pos + 1 && buf[pos] != '\r') buf.resize(pos);
  CutAtNul(buf);
}

// The first byte from `p` on that may matter to a line: a control byte up to CR (LF, CR
// and NUL among them) or "="; `end` when there is none. Eight bytes at a time where the
// word layout allows.
constexpr unsigned char kLastStopControl = '\r';
inline bool MayStop(char c) {
  return static_cast<unsigned char>(c) <= kLastStopControl || c == '=';
}
inline const char* NextLineByte(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a byte matters when it is "=" or no greater than CR.
  const __m128i last_control = _mm_set1_epi8(static_cast<char>(kLastStopControl));
  const __m128i equals = _mm_set1_epi8('=');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v);
    unsigned hit =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(v, equals))));
    if (hit) return p + std::countr_zero(hit);
    p += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // High bit set in the lowest byte below `n` (bytes above it may be flagged wrongly).
    auto bytes_below = [](std::uint64_t x, std::uint64_t n) {
      return (x - kOnes * n) & ~x & kHighs;
    };
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t hit = bytes_below(w, kLastStopControl + 1) | bytes_below(w ^ (kOnes * '='), 1);
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p < end && !MayStop(*p)) ++p;
  return p;
}

}  // namespace

LineResult ConfigFileReader::ReadConfigLine(std::string& key, std::string& value) {
  LineResult result;
  std::string_view k, v;
  if (bytewise_ || !ReadPlainLine(k, v, result)) return ReadBytewise(key, value);
  key.assign(k);
  value.assign(v);
  return result;
}

LineResult ConfigFileReader::ReadConfigLineView(std::string_view& key, std::string_view& value) {
  LineResult result;
  if (!bytewise_ && ReadPlainLine(key, value, result)) return result;
  result = ReadBytewise(key_buffer_, value_buffer_);
  key = key_buffer_;
  value = value_buffer_;
  return result;
}

inline bool ConfigFileReader::FinishPlainLine(const char* begin, const char* eq, const char* nl,
                                              size_t len, std::string_view& key,
                                              std::string_view& value, LineResult& result) {
  size_t line = nl ? static_cast<size_t>(nl - begin) : len;  // bytes before the LF
  key = {};
  value = {};
  if (!eq) {
    if (len >= kConfigBufferSize) {  // the key filled its buffer before any "="
      overflowed_ = true;
      pos_ += kConfigBufferSize;
      result = LineIncomplete;
      return true;
    }
    key = std::string_view(begin, len);
    pos_ += nl ? line + 1 : line;
    result = nl ? LineWithoutEquals : LineEndOfFile;
    return true;
  }
  size_t klen = static_cast<size_t>(eq - begin);
  size_t vlen = len - klen - 1;
  if (klen >= kConfigBufferSize || vlen >= kConfigBufferSize) {
    // Stopped where the byte-wise reader stops: when the key or the value filled its buffer.
    overflowed_ = true;
    pos_ += klen >= kConfigBufferSize ? kConfigBufferSize : klen + 1 + kConfigBufferSize;
    result = LineIncomplete;
    return true;
  }
  key = std::string_view(begin, klen);
  value = std::string_view(eq + 1, vlen);
  pos_ += nl ? line + 1 : line;
  result = nl ? LineComplete : LineIncomplete;
  return true;
}

bool ConfigFileReader::ReadPlainLine(std::string_view& key, std::string_view& value,
                                     LineResult& result) {
  const char* begin = bytes_.data() + pos_;
  const char* end = bytes_.data() + bytes_.size();
  const char* eq = nullptr;  // the first "=" of the line
  const char* nl = nullptr;
  size_t len;  // the line's bytes, without the LF and a CR just before it
  const char* p = begin;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the control bytes (up to CR) and the "=" of each block are
  // found at once; most lines end within two blocks.
  const __m128i last_control = _mm_set1_epi8(static_cast<char>(kLastStopControl));
  const __m128i equals = _mm_set1_epi8('=');
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned controls =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v)));
    unsigned eqs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, equals)));
    for (; controls; controls &= controls - 1) {
      unsigned at = static_cast<unsigned>(std::countr_zero(controls));
      const char* q = p + at;
      if (*q != '\n' && *q != '\r' && *q != '\0') continue;  // part of the text
      unsigned eqs_before = eqs & ((1u << at) - 1);
      if (!eq && eqs_before) eq = p + std::countr_zero(eqs_before);
      len = static_cast<size_t>(q - begin);
      if (*q == '\n') {
        nl = q;
      } else if (*q == '\r' && q + 1 != end && q[1] == '\n') {
        nl = q + 1;  // a CR just before the LF is overwritten by it
      } else {
        return false;  // any other CR, and any NUL, needs the byte-wise reader
      }
      return FinishPlainLine(begin, eq, nl, len, key, value, result);
    }
    if (!eq && eqs) eq = p + std::countr_zero(eqs);
  }
#endif
  // One pass to the line's end, stopping only at the bytes that matter.
  for (;; ++p) {
    p = NextLineByte(p, end);
    if (p == end) {
      len = static_cast<size_t>(end - begin);
      break;
    }
    if (*p == '=') {
      if (!eq) eq = p;
      continue;
    }
    if (*p == '\n') {
      nl = p;
      len = static_cast<size_t>(p - begin);
      break;
    }
    if (*p != '\r' && *p != '\0') continue;  // another control byte: part of the text
    // A CR just before the LF is overwritten by it, as if it were not there; any other
    // CR, and any NUL, needs the byte-wise reader.
    if (*p != '\r' || p + 1 == end || p[1] != '\n') return false;
    nl = p + 1;
    len = static_cast<size_t>(p - begin);
    break;
  }
  return FinishPlainLine(begin, eq, nl, len, key, value, result);
}

LineResult ConfigFileReader::ReadBytewise(std::string& key, std::string& value) {
  key.clear();
  value.clear();
  // Text after a CR: on a line that no LF ends, the file's lines end with CR alone.
  bool after_cr = false, cr_then_text = false;
  auto look = [&](char c) {
    if (after_cr && c != '\r' && c != '\n') cr_then_text = true;
    after_cr = c == '\r';
  };
  auto stop = [&](LineResult r) {
    if (cr_then_text) cr_line_ends_ = true;
    return r;
  };
  size_t kpos = 0;
  for (;;) {
    if (pos_ >= bytes_.size()) {
      Finish(key, kpos);
      return stop(LineEndOfFile);
    }
    char c = bytes_[pos_++];
    look(c);
    if (c == '=') {  // overwrites a CR left at this position, then ends the key
      Terminate(key, kpos);
      break;
    }
    if (c == '\n') {  // stored over a CR left at this position
      Terminate(key, kpos);
      return LineWithoutEquals;
    }
    Store(key, kpos, c);
    if (kpos >= kConfigBufferSize) {
      key.clear();
      overflowed_ = true;
      return stop(LineIncomplete);
    }
  }
  size_t vpos = 0;
  for (;;) {
    if (pos_ >= bytes_.size()) {
      Finish(value, vpos);
      return stop(LineIncomplete);
    }
    char c = bytes_[pos_++];
    look(c);
    if (c == '\n') {
      Terminate(value, vpos);
      return LineComplete;
    }
    Store(value, vpos, c);
    if (vpos >= kConfigBufferSize) {
      key.clear();
      value.clear();
      overflowed_ = true;
      return stop(LineIncomplete);
    }
  }
}

void TrimBlanks(std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t first = 0;
  while (first < end && text[first] == ' ') ++first;
  if (end < text.size()) text.resize(end);
  if (first > 0) text.erase(0, first);
}

bool KeyEquals(std::string_view key, std::string_view name) {
  return platform::EqualsIgnoringCase(key, name);
}

bool StartsWithLetter(std::string_view value, char letter) {
  if (value.empty()) return false;
  return KeyEquals(value.substr(0, 1), std::string_view(&letter, 1));
}

std::int32_t ConvertNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    n = n * 10u + static_cast<std::uint32_t>(text[i] - '0');
  if (negative) n = 0u - n;
  return static_cast<std::int32_t>(n);
}

void ForEachSetting(
    std::string_view bytes, ReadStatus& status,
    const std::function<void(const std::string& key, const std::string& value)>& apply) {
  std::string key, value;
  ForEachSettingView(bytes, status, [&](std::string_view k, std::string_view v) {
    key.assign(k);
    value.assign(v);
    apply(key, value);
  });
}

ReadStatus ReadSettingsFile(
    const std::string& path,
    const std::function<void(const std::string& key, const std::string& value)>& apply) {
  ReadStatus status;
  auto bytes = platform::ReadWholeFile(platform::ResolveCaseInsensitive(path));
  if (!bytes) return status;
  status.opened = true;
  ForEachSetting(*bytes, status, apply);
  return status;
}

}  // namespace tovik
