/*
 * Splits an EHLO reply into two space-delimited word lists, one of extension keywords and one of
 * login mechanisms, and answers questions about them by substring search. ChooseMechanism relies
 * on the second list to pick how to log in. The Base64 encoder works on raw bytes, and
 * PlainResponse feeds it a message that contains NUL bytes.
 */
#include "sendclient/smtp_auth.h"

#include "platform/ascii_case.h"

namespace tovik {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The spaces on both sides make this a whole-word match: "PLAIN" is not found in " XPLAIN ". It
// needs lists that begin and end with a space.
bool Holds(const std::string& list, std::string_view word) {
  return list.find(" " + platform::ToUpperAscii(word) + " ") != std::string::npos;
}

}  // namespace

EhloKeywords::EhloKeywords(std::string_view reply) : keywords_(" "), mechanisms_(" ") {
  bool first = true;
  while (!reply.empty()) {
    size_t lf = reply.find('\n');
    std::string_view line = reply.substr(0, lf);
    reply = lf == std::string_view::npos ? std::string_view() : reply.substr(lf + 1);
    if (first) {  // the first line names the server
      first = false;
      continue;
    }
    // Four characters are the reply code and its separator, so a line no longer than that carries
    // no keyword.
    if (line.size() <= 4) continue;
    std::string words = platform::ToUpperAscii(line.substr(4));
    // "250-AUTH=LOGIN PLAIN" becomes "AUTH LOGIN PLAIN": AUTH goes to the keywords, "LOGIN PLAIN "
    // to the mechanisms.
    for (char& c : words)
      if (c == '=' || c == '\t') c = ' ';  // old servers wrote "AUTH=LOGIN PLAIN"
    size_t space = words.find(' ');
    std::string keyword = words.substr(0, space);
    keywords_ += keyword + " ";
    if (keyword == "AUTH" && space != std::string::npos)
      mechanisms_ += words.substr(space + 1) + " ";
  }
}

bool EhloKeywords::Offers(std::string_view keyword) const { return Holds(keywords_, keyword); }

bool EhloKeywords::OffersAuth(std::string_view mechanism) const {
  return Holds(mechanisms_, mechanism);
}

AuthMechanism ChooseMechanism(const EhloKeywords& keywords) {
  if (keywords.OffersAuth("PLAIN")) return AuthMechanism::Plain;
  if (keywords.OffersAuth("LOGIN")) return AuthMechanism::Login;
  return AuthMechanism::None;
}

std::string Base64Text(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // other bits of the group.
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    // A short last group is padded: the single byte "A" (0x41) gives indexes 16 and 16, hence
    // "QQ==".
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::string PlainResponse(std::string_view user, std::string_view password) {
  // The NUL is added by count because a "\0" literal would be taken as an empty string. User "a"
  // and password "b" encode to "AGEAYg==".
  std::string message(1, '\0');
  message.append(user);
  message += '\0';
  message.append(password);
  return Base64Text(message);
}

}  // namespace tovik
