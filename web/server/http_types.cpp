/*
 * Finds headers by a linear scan and returns views into the message's own strings, valid only
 * while it lives unchanged.
 */
#include "web/server/http_types.h"

#include "platform/ascii_case.h"

namespace tovik::web {

std::string_view HttpRequest::Header(std::string_view lower_case_name) const {
  for (const auto& [name, value] : headers)
    if (name == lower_case_name) return value;
  return {};
}

std::string_view HttpRequest::Path() const {
  std::string_view path = target;
  // Without a '?' find gives npos and substr keeps the whole target; "/login?x=1" gives "/login".
  return path.substr(0, path.find('?'));
}

std::string_view HttpResponse::Header(std::string_view wanted) const {
  for (const auto& [name, value] : headers)
    if (platform::EqualsIgnoringCase(name, wanted)) return value;
  return {};
}

}  // namespace tovik::web
