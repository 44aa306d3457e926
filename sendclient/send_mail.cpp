#include "sendclient/send_mail.h"

#include <string_view>

#include "sendclient/body_text.h"
#include "sendclient/compose_buffer.h"
#include "sendclient/header_block.h"
#include "sendclient/message_id.h"
#include "sendclient/port_text.h"
#include "sendclient/recipient_list.h"
#include "sendclient/smtp_reply.h"

namespace tovik {
namespace {

bool HoldsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != s.npos; }

// Typed or stored text that would let a line break through into a command or header.
std::optional<std::string> FindLineBreak(const ClientSettings& s, const OutgoingMessage& m,
                                         const RecipientList& recipients) {
  const std::pair<const std::string*, const char*> fields[] = {
      {&s.SMTPHost, "SMTP server setting"}, {&s.RealName, "name setting"},
      {&s.EMail, "e-mail address setting"}, {&s.DefaultDomain, "default domain setting"},
      {&s.SMTPPort, "port setting"},        {&m.subject, "subject"}};
  for (const auto& [text, name] : fields)
    if (HoldsLineBreak(*text)) return name;
  for (const auto& r : recipients)
    if (HoldsLineBreak(r)) return "'To' line";
  for (const auto& path : m.attachments)
    if (HoldsLineBreak(path)) return "name of an attached file";
  return std::nullopt;
}

// The dialogue in lock-step: each command, then its whole reply, checked.
class Dialogue {
 public:
  Dialogue(platform::StreamConnection& stream, ComposeBuffer& buffer, int reply_timeout_ms,
           SendDetails& details)
      : stream_(stream), reader_(stream, buffer.data(), reply_timeout_ms), details_(details) {}

  // Sends `command` (nothing for the greeting) and reads its reply; false, with the
  // outcome set, unless the reply's first digit is `expected`.
  bool Exchange(std::string_view command, char expected) {
    details_.command = std::string(command.substr(0, command.find('\r')));
    if (command.empty()) details_.command = "connect";
    if (!command.empty() && !stream_.SendAll(command))
      return Fail(SendOutcome::ServerNotResponding);
    SmtpReply reply = reader_.Read();
    details_.reply = reply.text;
    if (reply.status == ReplyStatus::NoAnswer) return Fail(SendOutcome::ServerNotResponding);
    if (reply.status == ReplyStatus::Invalid) return Fail(SendOutcome::ServerReplyInvalid);
    if (reply.code / 100 != expected - '0') return Fail(SendOutcome::ServerRejected);
    return true;
  }

  bool SendPiece(std::string_view piece) {
    if (stream_.SendAll(piece)) return true;
    details_.command = "message data";
    return Fail(SendOutcome::ServerNotResponding);
  }

  // After a refusal: end an open transaction and say goodbye; replies are not judged.
  void TakeLeave(bool in_transaction) {
    if (outcome_ != SendOutcome::ServerRejected) {
      if (outcome_ == SendOutcome::ServerReplyInvalid) stream_.SendAll("QUIT\r\n");
      return;
    }
    if (in_transaction && stream_.SendAll("RSET\r\n")) reader_.Read();
    if (stream_.SendAll("QUIT\r\n")) reader_.Read();
  }

  void Quit() {
    if (stream_.SendAll("QUIT\r\n")) reader_.Read();
  }

  SendOutcome outcome() const { return outcome_; }

 private:
  bool Fail(SendOutcome outcome) {
    outcome_ = outcome;
    return false;
  }

  platform::StreamConnection& stream_;
  SmtpReplyReader reader_;
  SendDetails& details_;
  SendOutcome outcome_ = SendOutcome::Sent;
};

// The message data between DATA and the end of data.
bool SendMessageData(Dialogue& dialogue, ComposeBuffer& buffer, const ClientSettings& settings,
                     const OutgoingMessage& message, const RecipientList& recipients,
                     const BuildProfile& profile, platform::Clock& clock) {
  MessageId id = MakeMessageId(clock);
  bool multipart = !message.attachments.empty();
  BuildHeaderBlock(buffer, settings, recipients, message.subject, id,
                   platform::ToLocalTime(id.time), multipart, profile);
  PrepareBodyText(buffer, message.text);
  if (!dialogue.SendPiece(buffer.text())) return false;
  if (!multipart) return true;
  if (!dialogue.SendPiece("\r\n" + std::string(kDelimiterStart) + id.text)) return false;
  auto send = [&dialogue](std::string_view piece) { return dialogue.SendPiece(piece); };
  for (const auto& path : message.attachments)
    if (!StreamAttachment(path, id.text, buffer, profile.flush_threshold, send)) return false;
  return dialogue.SendPiece("--");
}

SendOutcome RunDialogue(platform::StreamConnection& stream, ComposeBuffer& buffer,
                        const ClientSettings& settings, const OutgoingMessage& message,
                        const RecipientList& recipients, const SendEnvironment& env,
                        SendDetails& details) {
  Dialogue d(stream, buffer, env.reply_timeout_ms, details);
  bool in_transaction = false;
  bool ok = d.Exchange("", '2') && d.Exchange("HELO " + settings.EMail + "\r\n", '2') &&
            d.Exchange("MAIL FROM:<" + settings.EMail + ">\r\n", '2');
  in_transaction = ok;
  for (size_t i = 0; ok && i < recipients.size(); ++i)
    ok = d.Exchange("RCPT TO:<" + recipients[i] + ">\r\n", '2');
  ok = ok && d.Exchange("DATA\r\n", '3');
  if (ok) {
    platform::Clock& clock = env.clock ? *env.clock : platform::SystemClock();
    if (!SendMessageData(d, buffer, settings, message, recipients, *env.profile, clock))
      return d.outcome();  // the connection broke: nothing more can be said to it
    in_transaction = false;
    ok = d.Exchange("\r\n.\r\n", '2');
  }
  if (!ok) {
    d.TakeLeave(in_transaction);
    return d.outcome();
  }
  d.Quit();  // the message is accepted; the answer to QUIT changes nothing
  details = {};
  return SendOutcome::Sent;
}

}  // namespace

SendOutcome SendMail(const ClientSettings& settings, OutgoingMessage& message,
                     const SendEnvironment& env, SendDetails* details_out) {
  SendDetails scratch;
  SendDetails& details = details_out ? *details_out : scratch;
  details = {};
  const BuildProfile& profile = *env.profile;

  std::string_view to_line = message.to_line;
  if (profile.to_line_limit && to_line.size() > profile.to_line_limit)
    to_line = to_line.substr(0, profile.to_line_limit);
  RecipientList recipients;
  if (auto failed = CheckRecipients(settings, to_line, recipients)) return *failed;
  if (auto field = FindLineBreak(settings, message, recipients)) {
    details.field = *field;
    return SendOutcome::LineBreakInInput;
  }

  ComposeBuffer buffer;
  if (!buffer.Take(profile.compose_buffer_size)) return SendOutcome::OutOfMemory;

  std::unique_ptr<platform::StreamConnection> stream;
  if (env.open_stream) {
    stream = env.open_stream(env);
  } else {
    stream = std::make_unique<platform::TcpStream>(
        platform::TcpTimeouts{env.connect_timeout_ms, env.write_timeout_ms});
  }
  if (!stream || !stream->Create()) return SendOutcome::SocketInitFailed;
  if (!stream->Connect(settings.SMTPHost, ConvertPort(settings.SMTPPort))) {
    stream->Close();
    return SendOutcome::ConnectFailed;
  }
  SendOutcome outcome = RunDialogue(*stream, buffer, settings, message, recipients, env, details);
  stream->Close();
  buffer.GiveBack();
  if (outcome == SendOutcome::Sent) message.attachments.clear();
  return outcome;
}

}  // namespace tovik
