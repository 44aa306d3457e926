/*
 * Turns the To line into a recipient list and names the first check that stops a send.
 * CheckRecipients looks at the settings and the raw line, then relies on ParseRecipients, whose
 * nullopt and empty list become two different outcomes.
 */
#include "sendclient/recipient_list.h"

namespace tovik {

std::optional<RecipientList> ParseRecipients(std::string_view to_line,
                                             std::string_view default_domain) {
  RecipientList list;
  std::string token;
  bool at_sign = false;
  for (size_t i = 0; i <= to_line.size(); ++i) {
    // The extra pass finishes the last token: "ann" is pushed at i == 3.
    char c = i < to_line.size() ? to_line[i] : ' ';  // one past the end counts as a space
    if (c == ' ' || c == ',' || c == ';') {
      if (token.empty()) continue;
      if (!at_sign) {
        if (default_domain.empty()) return std::nullopt;
        token += '@';
        token += default_domain;
      }
      list.push_back(std::move(token));
      // A moved-from string has unspecified content, so it is emptied before the next token.
      token.clear();
      at_sign = false;
      continue;
    }
    token += c;
    if (c == '@') at_sign = true;
  }
  return list;
}

std::optional<SendOutcome> CheckRecipients(const ClientSettings& settings, std::string_view to_line,
                                           RecipientList& list) {
  if (settings.SMTPHost.empty() || settings.RealName.empty() || settings.EMail.empty())
    return SendOutcome::IncompleteConfiguration;
  if (to_line.empty()) return SendOutcome::NoRecipientsSpecified;
  auto parsed = ParseRecipients(to_line, settings.DefaultDomain);
  if (!parsed) return SendOutcome::NoDefaultDomain;
  if (parsed->empty()) return SendOutcome::NoRecipientsFound;
  list = std::move(*parsed);
  return std::nullopt;
}

}  // namespace tovik
