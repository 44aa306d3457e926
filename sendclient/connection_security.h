// How the send client secures its connection: not at all (the first version's
// dialogue), by STARTTLS after EHLO, or by TLS from the first byte; and the settings
// that go with it, as the dialogue and the options window judge them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sendclient/client_settings.h"
#include "sendclient/message_box.h"

namespace tovik {

enum class Security { None, StartTls, Tls };

inline constexpr const char* kSecurityNames[] = {"None", "STARTTLS", "TLS"};

// The stored text in any case; empty is None. nullopt for anything else.
std::optional<Security> ParseSecurity(std::string_view text);
const char* SecurityName(Security security);

// The port usually used with each kind: 25, 587, 465.
const char* StandardPort(Security security);

// TLSCertificateCheck: off only for a value beginning with N or n.
bool CertificateCheckOn(const ClientSettings& settings);

// The warning a send shows (once in the window) when a secured connection will take
// any certificate; nullopt when the certificate is checked or nothing is secured.
std::optional<MessageBoxText> CertificateCheckWarning(const ClientSettings& settings);

}  // namespace tovik
