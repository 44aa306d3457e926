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
  LineBreakInInput,      // CR or LF in a setting, recipient, subject or attachment path
  AttachmentUnreadable,  // an attached file cannot be opened as a regular file
  OutOfMemory,
  SocketInitFailed,
  ConnectFailed,
  ServerRejected,        // the server answered a command with a failure code
  ServerReplyInvalid,    // the server's answer is not an SMTP reply (or never ends)
  ServerNotResponding,   // no answer in time, or the connection broke
  AttachmentReadFailed,  // reading an attached file failed while it was being sent
  // Connection security and authentication.
  InvalidSecuritySetting,  // Security is none of None, STARTTLS, TLS
  LoginNeedsEncryption,    // a user name is set while the security is None
  NoPassword,              // a user name without a password or password command
  PasswordCommandFailed,   // it could not run, failed, or printed nothing
  StartTlsNotOffered,      // the server's EHLO reply does not list STARTTLS
  SecureConnectionFailed,  // the TLS handshake or the server's certificate failed
  AuthNotOffered,          // the server offers neither AUTH PLAIN nor AUTH LOGIN
  AuthenticationFailed,    // the server refused the login
};

// What the message box of a failure quotes.
struct SendDetails {
  std::string field;    // LineBreakInInput: which input holds the line break
  std::string command;  // the command the server refused or did not answer, CR LF dropped
  std::string reply;    // the server's reply as received, lines joined by LF
  std::string reason;   // what failed, in words (security, password command, CA file,
                        // the system's text for an attached file)
  std::string file;     // the attached file that could not be read
};

// The message box of an outcome; nullopt for Sent, which closes the window.
std::optional<MessageBoxText> OutcomeMessage(SendOutcome outcome, const BuildProfile& profile,
                                             const SendDetails& details = {});

}  // namespace tovik
