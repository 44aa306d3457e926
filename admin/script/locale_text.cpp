#include "admin/script/locale_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "admin/script/json_text.h"
#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

enum class Form { kBytes, kUtf8, kOther };

struct Charset {
  Form form = Form::kBytes;
  std::string codeset;  // for kOther: the name iconv knows it by
};

// What the current LC_CTYPE asks for. The C and POSIX locales, and a Latin-1 locale,
// take the files' bytes as they are.
Charset Current() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return {};
  std::string codeset = ::nl_langinfo(CODESET);
  if (platform::EqualsIgnoringCase(codeset, "UTF-8") ||
      platform::EqualsIgnoringCase(codeset, "UTF8"))
    return {Form::kUtf8, codeset};
  for (const char* latin1 : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1"})
    if (platform::EqualsIgnoringCase(codeset, latin1)) return {};
  return {Form::kOther, codeset};
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when no valid
// sequence (shortest form, no surrogate, at most U+10FFFF) starts there.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& code) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (c < 0x80) {
    code = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  return length;
}

// Converts with iconv. With `substitute`, an input character that has no form in `to`
// gives '?' (the input is UTF-8 then); otherwise it fails the conversion.
bool Convert(const std::string& to, const std::string& from, std::string_view in, std::string& out,
             bool substitute) {
  out.clear();
  iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string input(in);
  char* src = input.data();
  size_t left = input.size();
  bool ok = true;
  char buffer[1024];
  while (ok) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    size_t r = left > 0 ? ::iconv(cd, &src, &left, &dst, &room)
                        : ::iconv(cd, nullptr, nullptr, &dst, &room);
    int error = errno;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) {
      if (left == 0 && dst == buffer) break;  // flushed
      continue;
    }
    if (error == E2BIG) continue;
    if (!substitute || left == 0) {
      ok = false;
      break;
    }
    char32_t code;
    size_t skip = DecodeUtf8(std::string_view(src, left), 0, code);
    if (skip == 0) skip = 1;
    out += '?';
    src += skip;
    left -= skip;
  }
  ::iconv_close(cd);
  return ok;
}

// UTF-8 in the locale's character set.
std::string Utf8ToLocale(std::string_view utf8, const Charset& charset) {
  if (charset.form != Form::kOther) return std::string(utf8);
  std::string out;
  if (!Convert(charset.codeset, "UTF-8", utf8, out, true)) return std::string(utf8);
  return out;
}

std::string CodePoint(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// UTF-8 text as Latin-1 bytes; false with the reason when it is not valid UTF-8 or holds
// a character above U+00FF.
bool Utf8ToLatin1(std::string_view text, std::string& bytes, std::string& problem,
                  const Charset& charset, bool secret) {
  bytes.clear();
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    size_t length = DecodeUtf8(text, i, code);
    if (length == 0) {
      problem = "is not valid UTF-8";
      return false;
    }
    if (code > 0xFF) {
      // A secret's characters are not shown, not even the one refused.
      std::string character =
          secret ? "a character"
                 : Utf8ToLocale(text.substr(i, length), charset) + " (" + CodePoint(code) + ")";
      problem = "holds " + character + ", which has no Latin-1 (ISO-8859-1) form";
      return false;
    }
    bytes += static_cast<char>(code);
    i += length;
  }
  return true;
}

// The argument as it is shown in a message: in a UTF-8 locale, bytes that are no valid
// UTF-8 are shown as \xNN.
std::string Shown(std::string_view arg, const Charset& charset) {
  if (charset.form != Form::kUtf8) return std::string(arg);
  std::string out;
  for (size_t i = 0; i < arg.size();) {
    char32_t code;
    size_t length = DecodeUtf8(arg, i, code);
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(arg[i]));
      out += escaped;
      ++i;
    } else {
      out.append(arg.substr(i, length));
      i += length;
    }
  }
  return out;
}

bool ToFileBytes(std::string_view text, std::string& bytes, std::string& problem, bool secret) {
  const Charset charset = Current();
  switch (charset.form) {
    case Form::kBytes:
      bytes.assign(text);
      return true;
    case Form::kUtf8:
      return Utf8ToLatin1(text, bytes, problem, charset, secret);
    case Form::kOther: {
      std::string utf8;
      if (!Convert("UTF-8", charset.codeset, text, utf8, false)) {
        problem = "is not valid " + charset.codeset;
        return false;
      }
      return Utf8ToLatin1(utf8, bytes, problem, charset, secret);
    }
  }
  return false;
}

}  // namespace

void UseLocaleCharacterSet() { std::setlocale(LC_CTYPE, ""); }

bool TextToFileBytes(std::string_view text, std::string& bytes, std::string& problem) {
  return ToFileBytes(text, bytes, problem, false);
}

std::string FileBytesToText(std::string_view bytes) {
  std::string text;
  LocaleTextWriter().Append(text, bytes);
  return text;
}

LocaleTextWriter::LocaleTextWriter() {
  Charset charset = Current();
  form_ = static_cast<int>(charset.form);
  codeset_ = std::move(charset.codeset);
}

LocaleTextWriter::~LocaleTextWriter() = default;

void LocaleTextWriter::Append(std::string& out, std::string_view bytes) const {
  const Form form = static_cast<Form>(form_);
  if (form == Form::kBytes ||
      (form == Form::kUtf8 &&
       std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))) {
    out.append(bytes);  // ASCII reads the same in UTF-8
    return;
  }
  std::string utf8 = BytesToJsonText(bytes);
  out += form == Form::kUtf8 ? utf8 : Utf8ToLocale(utf8, {form, codeset_});
}

bool TakeText(const std::string& arg, const std::string& what, const std::string& command,
              std::string& out, bool secret) {
  std::string problem, bytes;  // `out` may be `arg` itself
  if (ToFileBytes(arg, bytes, problem, secret)) {
    out = std::move(bytes);
    return true;
  }
  std::cerr << "tovikctl " << command << ": the " << what;
  if (!secret) std::cerr << " '" << Shown(arg, Current()) << "'";
  std::cerr << " " << problem << ".\n";
  return false;
}

}  // namespace tovik::script
