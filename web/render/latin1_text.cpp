/*
 * Converts text between the model's single bytes and the browser's UTF-8, and escapes it for
 * markup. HtmlText converts and escapes in one pass; HtmlUtf8 only escapes, and both share
 * AppendEscaped. Utf8ToLatin1 is the strict way back, stopping at the first character it cannot
 * take.
 */
#include "web/render/latin1_text.h"

namespace tovik::web {
namespace {

// Both quote characters are escaped too, so the result fits element text and quoted attribute
// values alike.
void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
  }
}

}  // namespace

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Two bytes are enough up to 0xFF: 0xE9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// On failure `bytes` still holds the part converted so far; use it only after true.
bool Utf8ToLatin1(std::string_view text, std::string& bytes, std::string& refused) {
  bytes.clear();
  refused.clear();
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A continuation byte in the lead position matches no pattern and gives 0.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    unsigned long code = length == 1 ? c : c & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms are no valid UTF-8.
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C1 81 decodes to 0x41, below the 0x80 a two-byte form must reach.
    if (code < kLeast[length]) return false;
    if (code > 0xFF) {
      refused = std::string(text.substr(i, length));
      return false;
    }
    bytes += static_cast<char>(code);
    i += length;
  }
  return true;
}

std::string HtmlText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) {
      out += "\xEF\xBF\xBD";
    } else if (c >= 0x80) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      AppendEscaped(out, ch);
    }
  }
  return out;
}

std::string HtmlUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Bytes of multi-byte characters are 0x80 or above, so none is mistaken for markup.
  for (char c : text) AppendEscaped(out, c);
  return out;
}

std::string WithoutAccessKey(std::string_view label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    // A lone '&' at the end has nothing to mark and is kept.
    if (label[i] == '&' && i + 1 < label.size()) {
      ++i;  // "&x" shows x; "&&" shows '&'
    }
    out += label[i];
  }
  return out;
}

}  // namespace tovik::web
