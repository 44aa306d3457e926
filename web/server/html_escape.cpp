/*
 * Copies the text in one pass, swapping special characters for references and leaving UTF-8 bytes
 * alone; text that is already escaped is escaped again, so an input of &lt; gives &amp;lt;.
 */
#include "web/server/html_escape.h"

namespace tovik::web {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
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
      case '\0':
        out += "&#xFFFD;";
        break;  // a NUL has no place in a page
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace tovik::web
