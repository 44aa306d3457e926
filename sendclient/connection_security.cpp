#include "sendclient/connection_security.h"

#include "platform/ascii_case.h"

namespace tovik {

std::optional<Security> ParseSecurity(std::string_view text) {
  if (text.empty()) return Security::None;
  for (int i = 0; i < 3; ++i)
    if (platform::EqualsIgnoringCase(text, kSecurityNames[i])) return static_cast<Security>(i);
  return std::nullopt;
}

const char* SecurityName(Security security) { return kSecurityNames[static_cast<int>(security)]; }

const char* StandardPort(Security security) {
  switch (security) {
    case Security::StartTls:
      return "587";
    case Security::Tls:
      return "465";
    case Security::None:
      break;
  }
  return "25";
}

bool CertificateCheckOn(const ClientSettings& settings) {
  const std::string& v = settings.TLSCertificateCheck;
  return v.empty() || (v[0] != 'N' && v[0] != 'n');
}

}  // namespace tovik
