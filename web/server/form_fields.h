// The fields of a submitted form (application/x-www-form-urlencoded) and the cookies
// of a Cookie header.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tovik::web {

// name -> value, '+' and %XX decoded; of a name given twice the first counts. A broken
// %-escape is kept as typed.
std::map<std::string, std::string> ParseFormFields(std::string_view body);

// The value of the cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view cookie_header, std::string_view name);

}  // namespace tovik::web
