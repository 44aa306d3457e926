// The two stored forms of passwords: hexadecimal DES ciphertext, never the clear text.
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// USERS.DAT: the login name (as written, already trimmed) encrypted under a key folded
// from the password (byte i added to key byte i mod 8). Empty login name: empty text.
std::string EncodeAccountPassword(std::string_view login, std::string_view password);

// CONNECT.DAT: the POP password encrypted under a key made of the first 8 characters
// of the POP host text (zero bytes after a shorter one). Empty password: empty text.
std::string EncodePopPassword(std::string_view host, std::string_view password);

// Every byte as two upper-case hexadecimal digits, no separator.
std::string HexUpper(std::string_view bytes);

}  // namespace tovik
