// The result of one send and the message box that each result shows.
#pragma once

#include <optional>
#include <string>

#include "sendclient/build_profile.h"
#include "sendclient/message_box.h"

namespace tovik {

enum class SendOutcome {
  Sent,
  IncompleteConfiguration,
  NoRecipientsSpecified,
  NoDefaultDomain,
  NoRecipientsFound,
  LineBreakInInput,  // CR or LF in a setting, recipient, subject or attachment path
  OutOfMemory,
  SocketInitFailed,
  ConnectFailed,
  ServerRejected,       // the server answered a command with a failure code
  ServerReplyInvalid,   // the server's answer is not an SMTP reply (or never ends)
  ServerNotResponding,  // no answer in time, or the connection broke
};

// What the message box of a failure quotes.
struct SendDetails {
  std::string field;    // LineBreakInInput: which input holds the line break
  std::string command;  // the command the server refused or did not answer, CR LF dropped
  std::string reply;    // the server's reply as received, lines joined by LF
};

// The message box of an outcome; nullopt for Sent, which closes the window.
std::optional<MessageBoxText> OutcomeMessage(SendOutcome outcome, const BuildProfile& profile,
                                             const SendDetails& details = {});

}  // namespace tovik
