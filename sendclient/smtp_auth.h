// What SMTP authentication needs besides the dialogue: the server's EHLO keywords, the
// mechanism to use, and the encodings of AUTH PLAIN and AUTH LOGIN.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// The extensions a server lists in its EHLO reply (lines joined by LF, as read).
class EhloKeywords {
 public:
  explicit EhloKeywords(std::string_view reply);
  bool Offers(std::string_view keyword) const;        // "STARTTLS"
  bool OffersAuth(std::string_view mechanism) const;  // "PLAIN", "LOGIN"

 private:
  std::string keywords_;    // " STARTTLS SIZE ... " upper case, each between spaces
  std::string mechanisms_;  // " PLAIN LOGIN " likewise
};

enum class AuthMechanism { None, Plain, Login };

// PLAIN when offered, else LOGIN when offered, else None.
AuthMechanism ChooseMechanism(const EhloKeywords& keywords);

// Base64 of the bytes in one line (no line breaks).
std::string Base64Text(std::string_view bytes);

// The initial response of AUTH PLAIN: base64 of NUL, user, NUL, password.
std::string PlainResponse(std::string_view user, std::string_view password);

}  // namespace tovik
