// How long a value may be so that the line it is written on can be read back whole:
// every reader stops at a line of 1024 characters or more, and the entries after it are
// lost. The pages refuse longer values where they are typed, under "Input Error".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "admin/core/config_syntax.h"

namespace ui {
class DataExchange;
class Dialog;
}  // namespace ui

namespace tovik {

// The longest line a reader takes whole: key, index text, "=" and value, before CR LF.
inline constexpr size_t kLongestLine = kConfigBufferSize - 1;

// The characters counted for an entry's index text: the widest any list of fewer than a
// million entries is written with (decimal or hexadecimal), so that entries added later,
// which renumber the others, never push a line accepted earlier over the limit.
inline constexpr size_t kIndexTextRoom = 6;

enum class KeyKind { kPlain, kIndexed };

// The longest value a line of `key` can carry.
constexpr size_t LongestValue(std::string_view key, KeyKind kind) {
  return kLongestLine - key.size() - (kind == KeyKind::kIndexed ? kIndexTextRoom : 0) - 1;
}

// The longest text whose stored password form (16 hexadecimal digits for every 8
// characters begun) fits into `room` characters.
constexpr size_t LongestEncodedText(size_t room) { return room / 16 * 8; }

inline constexpr const char* kTitleInputError = "Input Error";

// `message` with its "%1" replaced by the number `longest`.
std::string LengthMessage(const char* message, size_t longest);

// True (after the page's "Input Error" message, %1 the limit) when a text `length`
// characters long is longer than `longest`: the caller then leaves everything as it was.
bool RefuseLongValue(ui::Dialog& page, size_t length, size_t longest, const char* message);
inline bool RefuseLongValue(ui::Dialog& page, std::string_view value, size_t longest,
                            const char* message) {
  return RefuseLongValue(page, value.size(), longest, message);
}

// The same as a check of the page's data exchange: when saving, a `value` longer than
// `longest` fails it with the page's "Input Error" message and the field selected.
void CheckValueLength(ui::DataExchange& dx, int id, std::string_view value, size_t longest,
                      const char* message);

}  // namespace tovik
