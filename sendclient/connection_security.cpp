/*
 * Turns the stored security texts into decisions: which kind of security is meant, its usual port,
 * and whether the certificate is to be checked. CertificateCheckWarning combines them and gives a
 * box only when the connection is secured and the check is off.
 */
#include "sendclient/connection_security.h"

#include "platform/ascii_case.h"

namespace tovik {
namespace {

constexpr const char* kCheckOffTitle = "Certificate Check Off";
constexpr const char* kCheckOffText =
    "TLSCertificateCheck=No is set: the mail server's certificate is not checked, so "
    "anyone between you and the server could read the message and the password. Remove "
    "the setting, or name the server's certificate in CAFile, to have it checked.";

}  // namespace

std::optional<Security> ParseSecurity(std::string_view text) {
  if (text.empty()) return Security::None;
  // The index into kSecurityNames is also the enum value, so names and enumerators must keep the
  // same order: "tls" matches entry 2 and gives Security::Tls.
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
  // Only the first character counts: "never" turns the check off, while "false" or "0" leaves it
  // on.
  return v.empty() || (v[0] != 'N' && v[0] != 'n');
}

std::optional<MessageBoxText> CertificateCheckWarning(const ClientSettings& settings) {
  auto security = ParseSecurity(settings.Security);
  // A security text that is not recognised gives no warning, just as None does.
  if (!security || *security == Security::None || CertificateCheckOn(settings)) return std::nullopt;
  return MessageBoxText{kCheckOffTitle, kCheckOffText, MessageIcon::Exclamation};
}

}  // namespace tovik
