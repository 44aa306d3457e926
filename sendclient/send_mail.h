// The whole send operation: the checks, the composition buffer, the connection and the
// SMTP dialogue with the message streamed between DATA and the end of data.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/tcp_stream.h"
#include "sendclient/attachment_stream.h"
#include "sendclient/build_profile.h"
#include "sendclient/client_settings.h"
#include "sendclient/send_outcome.h"

namespace tovik {

// What the main window hands over.
struct OutgoingMessage {
  std::string to_line;
  std::string subject;
  std::string text;  // lines ended by CR LF
  AttachmentList attachments;
};

// Waits chosen for the dialogue: a connect or a reply that takes longer fails the send.
inline constexpr int kConnectTimeoutMs = 30000;
inline constexpr int kReplyTimeoutMs = 120000;
inline constexpr int kWriteTimeoutMs = 120000;
inline constexpr int kPasswordCommandTimeoutMs = 120000;  // it may ask the user

struct SendEnvironment {
  const BuildProfile* profile = &Flink32Profile();
  platform::Clock* clock = nullptr;  // nullptr: the system clock
  int connect_timeout_ms = kConnectTimeoutMs;
  int reply_timeout_ms = kReplyTimeoutMs;  // for one whole reply
  int write_timeout_ms = kWriteTimeoutMs;
  int handshake_timeout_ms = kConnectTimeoutMs;
  int password_command_timeout_ms = kPasswordCommandTimeoutMs;
  // Makes the stream; empty: a TcpStream with the time-outs above, or a TlsStream that
  // checks the certificate as the settings say when the connection is to be secured.
  std::function<std::unique_ptr<platform::StreamConnection>(const SendEnvironment&)> open_stream;
  // The machine's name for EHLO on a secured connection; empty: LocalFullyQualifiedName().
  std::function<std::string()> host_name;
};

// Sends one message. With Security None the dialogue is HELO, MAIL, RCPT, DATA as it
// always was; with STARTTLS or TLS it uses EHLO with this machine's name (EhloDomain),
// secures the connection (STARTTLS is required, never fallen back from) and, with a
// user name, logs in (AUTH PLAIN, else AUTH LOGIN) before MAIL. Credentials never travel
// over a plain connection. Every attached file is opened before the connection; one that
// cannot be read refuses the send, and one that fails while it is sent ends it unsent.
// On Sent the attachment list is released (emptied); on every other outcome `message`
// is left as it was. `details` (when given) receives what the outcome's message box
// quotes.
SendOutcome SendMail(const ClientSettings& settings, OutgoingMessage& message,
                     const SendEnvironment& environment = {}, SendDetails* details = nullptr);

}  // namespace tovik
