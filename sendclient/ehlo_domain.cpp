/*
 * Chooses the name the client gives itself in EHLO and judges whether a name will do. EhloDomain
 * tries the host name, then an address literal, then "localhost"; LocalFullyQualifiedName asks the
 * system for the machine's name and falls back on the resolver. Both put their candidates through
 * IsFullyQualifiedName, so a bare name without a dot is passed over.
 */
#include "sendclient/ehlo_domain.h"

#include <netdb.h>
#include <unistd.h>

#include "platform/ascii_case.h"

namespace tovik {
namespace {

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label)
    if (!IsLetterOrDigit(c) && c != '-') return false;
  return true;
}

bool AllDigits(std::string_view s) { return s.find_first_not_of("0123456789") == s.npos; }

}  // namespace

bool IsFullyQualifiedName(std::string_view name) {
  if (name.size() > 253) return false;
  size_t last_dot = name.rfind('.');
  if (last_dot == name.npos) return false;
  // Each pass checks one label. IsLabel refuses an empty one, so "a..b", ".a.b" and "a.b." all
  // fail.
  for (size_t start = 0;;) {
    size_t dot = name.find('.', start);
    if (!IsLabel(name.substr(start, dot == name.npos ? name.npos : dot - start))) return false;
    if (dot == name.npos) break;
    start = dot + 1;
  }
  std::string_view top = name.substr(last_dot + 1);
  return !AllDigits(top) && !platform::EqualsIgnoringCase(top, "localhost") &&
         !platform::EqualsIgnoringCase(top, "localdomain");
}

std::string AddressLiteral(std::string_view address) {
  constexpr std::string_view kMapped = "::ffff:";
  if (address.size() > kMapped.size() &&
      platform::EqualsIgnoringCase(address.substr(0, kMapped.size()), kMapped) &&
      address.find(':', kMapped.size()) == address.npos)
    address.remove_prefix(kMapped.size());
  if (address.find(':') != address.npos) return "[IPv6:" + std::string(address) + "]";
  return "[" + std::string(address) + "]";
}

std::string LocalFullyQualifiedName() {
  char host[256] = {};
  // The last byte is held back and stays zero, so the name is terminated even if the system cuts
  // it short.
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  if (IsFullyQualifiedName(host)) return host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return {};
  // Copied before the list is freed, because the canonical name belongs to that list.
  std::string canonical = found->ai_canonname ? found->ai_canonname : "";
  ::freeaddrinfo(found);
  return IsFullyQualifiedName(canonical) ? canonical : std::string();
}

std::string EhloDomain(std::string_view host_name, std::string_view local_address) {
  if (IsFullyQualifiedName(host_name)) return std::string(host_name);
  if (!local_address.empty()) return AddressLiteral(local_address);
  return "localhost";
}

}  // namespace tovik
