// A QR code drawn with characters, for a terminal: the second factor's address, to be
// scanned by an authenticator app. Light modules are drawn (a terminal's text is light
// on dark), with the four-module quiet zone around the code.
#pragma once

#include <string>

namespace tovik::web {

// With `utf8`, two rows of modules per line in half and full blocks; otherwise two
// '#' per light module, one row per line. Empty when the text cannot be encoded.
std::string QrCodeText(const std::string& text, bool utf8);

}  // namespace tovik::web
