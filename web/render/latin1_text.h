// The files' texts are bytes of a single-byte code page; the browser speaks UTF-8. Each
// byte goes to the browser as the Latin-1 character of the same number, and comes back
// the same way; a character beyond U+00FF has no byte and is refused.
#pragma once

#include <string>
#include <string_view>

namespace tovik::web {

// The bytes as UTF-8 (each byte one character).
std::string Latin1ToUtf8(std::string_view bytes);

// The UTF-8 text as bytes. False, with the first character that has no byte in
// `refused` (as UTF-8; empty for text that is no valid UTF-8), when there is one.
bool Utf8ToLatin1(std::string_view text, std::string& bytes, std::string& refused);

// The bytes as HTML text or attribute value: Latin-1 to UTF-8, markup characters as
// character references, NUL (which a page cannot carry) as U+FFFD.
std::string HtmlText(std::string_view bytes);
// Plain ASCII or UTF-8 text of the program's own for a page, escaped the same way.
std::string HtmlUtf8(std::string_view text);

// A label as shown: the access-key '&' dropped, "&&" shown as one '&'.
std::string WithoutAccessKey(std::string_view label);

}  // namespace tovik::web
