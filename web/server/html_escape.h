// Text put into a page: every character that could end a text or an attribute value
// and start markup is written as a character reference, so that any name shows as typed.
#pragma once

#include <string>
#include <string_view>

namespace tovik::web {

// For element text and for attribute values in double or single quotes.
std::string EscapeHtml(std::string_view text);

}  // namespace tovik::web
