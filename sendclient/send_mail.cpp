#include "sendclient/send_mail.h"

#include <string_view>

#include "platform/command_output.h"
#include "platform/tls_stream.h"
#include "sendclient/body_text.h"
#include "sendclient/compose_buffer.h"
#include "sendclient/connection_security.h"
#include "sendclient/ehlo_domain.h"
#include "sendclient/header_block.h"
#include "sendclient/line_break.h"
#include "sendclient/message_id.h"
#include "sendclient/port_text.h"
#include "sendclient/recipient_list.h"
#include "sendclient/smtp_auth.h"
#include "sendclient/smtp_reply.h"

namespace tovik {
namespace {

// Typed or stored text that would let a line break through into a command or header.
std::optional<std::string> FindLineBreak(const ClientSettings& s, const OutgoingMessage& m,
                                         const RecipientList& recipients) {
  const std::pair<const std::string*, const char*> fields[] = {
      {&s.SMTPHost, "SMTP server setting"}, {&s.RealName, "name setting"},
      {&s.EMail, "e-mail address setting"}, {&s.DefaultDomain, "default domain setting"},
      {&s.SMTPPort, "port setting"},        {&m.subject, "subject"}};
  for (const auto& [text, name] : fields)
    if (HoldsLineBreak(*text)) return name;
  if (const char* setting = SettingWithLineBreak(s)) return std::string(setting) + " setting";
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
  // outcome set, unless the reply's first digit is `expected`. `shown` names the
  // command in messages instead of its text (which may hold credentials).
  bool Exchange(std::string_view command, char expected, std::string_view shown = {}) {
    if (!Ask(command, shown)) return false;
    if (reply_.code / 100 != expected - '0') return Fail(SendOutcome::ServerRejected);
    return true;
  }

  // Sends `command` and reads a whole reply of any code; false (outcome set) when none
  // came or it is not SMTP.
  bool Ask(std::string_view command, std::string_view shown = {}) {
    details_.command =
        shown.empty() ? std::string(command.substr(0, command.find('\r'))) : std::string(shown);
    if (command.empty()) details_.command = "connect";
    if (!command.empty() && !stream_.SendAll(command))
      return Fail(SendOutcome::ServerNotResponding);
    reply_ = reader_.Read();
    details_.reply = Scrubbed(reply_.text);
    if (reply_.status == ReplyStatus::NoAnswer) return Fail(SendOutcome::ServerNotResponding);
    if (reply_.status == ReplyStatus::Invalid) return Fail(SendOutcome::ServerReplyInvalid);
    return true;
  }

  bool SendPiece(std::string_view piece) {
    if (stream_.SendAll(piece)) return true;
    details_.command = "message data";
    return Fail(SendOutcome::ServerNotResponding);
  }

  // Makes the connection a TLS session. Bytes the server sent after its answer to
  // STARTTLS, before the handshake, were not protected: they end the send.
  bool StartTls(const ClientSettings& settings) {
    details_.command = "STARTTLS";
    if (reader_.HasPending()) {
      details_.reason = "the server sent unencrypted data after agreeing to STARTTLS.";
      return Fail(SendOutcome::SecureConnectionFailed);
    }
    platform::TlsProblem problem;
    if (stream_.StartTls(problem)) return true;
    details_.reason = DescribeTlsProblem(problem, settings.SMTPHost);
    return Fail(SendOutcome::SecureConnectionFailed);
  }

  // After a refusal: end an open transaction and say goodbye; replies are not judged.
  void TakeLeave(bool in_transaction) {
    switch (outcome_) {
      case SendOutcome::ServerRejected:
      case SendOutcome::StartTlsNotOffered:
      case SendOutcome::AuthNotOffered:
      case SendOutcome::AuthenticationFailed:
        break;
      case SendOutcome::ServerReplyInvalid:
        stream_.SendAll("QUIT\r\n");
        return;
      default:  // the connection is broken or not safe to speak on
        return;
    }
    if (in_transaction && stream_.SendAll("RSET\r\n")) reader_.Read();
    if (stream_.SendAll("QUIT\r\n")) reader_.Read();
  }

  void Quit() {
    if (stream_.SendAll("QUIT\r\n")) reader_.Read();
  }

  bool Fail(SendOutcome outcome) {
    outcome_ = outcome;
    return false;
  }

  // Texts never to be quoted from a reply (a server may echo what it was sent).
  void AddSecret(std::string secret) {
    if (!secret.empty()) secrets_.push_back(std::move(secret));
  }

  const SmtpReply& reply() const { return reply_; }
  SendOutcome outcome() const { return outcome_; }
  SendDetails& details() { return details_; }

 private:
  static std::string DescribeTlsProblem(const platform::TlsProblem& p, const std::string& host) {
    using F = platform::TlsFailure;
    std::string detail = p.detail.empty() ? "" : " (" + p.detail + ")";
    switch (p.failure) {
      case F::Expired:
        return "the server's certificate has expired.";
      case F::NotYetValid:
        return "the server's certificate is not valid yet.";
      case F::WrongName:
        return "the server's certificate is not for the name \"" + host + "\" (wrong name).";
      case F::UnknownIssuer:
        return "the server's certificate is not issued by a trusted authority (unknown "
               "issuer). To trust it, name its issuer's certificate in the CAFile setting.";
      case F::Untrusted:
        return "the server's certificate was not accepted" + detail + ".";
      case F::CaFile:
        return "the CAFile setting's certificates cannot be used" + detail + ".";
      case F::Closed:
        return "the server closed the connection during the TLS handshake.";
      case F::TimedOut:
        return "the TLS handshake did not finish in time.";
      case F::NotTls:
        return "the server's answer is not TLS" + detail + ".";
      case F::Unsupported:
      case F::None:
        break;
    }
    return "TLS could not be started" + detail + ".";
  }

  std::string Scrubbed(std::string text) const {
    for (const std::string& secret : secrets_)
      for (size_t at; (at = text.find(secret)) != std::string::npos;)
        text.replace(at, secret.size(), "***");
    return text;
  }

  platform::StreamConnection& stream_;
  SmtpReplyReader reader_;
  SendDetails& details_;
  SmtpReply reply_;
  std::vector<std::string> secrets_;
  SendOutcome outcome_ = SendOutcome::Sent;
};

// EHLO, then what its reply lists.
bool Hello(Dialogue& d, const std::string& domain, EhloKeywords& keywords) {
  if (!d.Exchange("EHLO " + domain + "\r\n", '2')) return false;
  keywords = EhloKeywords(d.reply().text);
  return true;
}

// AUTH PLAIN, else AUTH LOGIN, over the secured connection. A refusal, or an exchange
// that goes on after the password, is AuthenticationFailed.
bool Authenticate(Dialogue& d, const EhloKeywords& keywords, const std::string& user,
                  const std::string& password) {
  d.AddSecret(password);
  d.AddSecret(Base64Text(password));
  AuthMechanism mechanism = ChooseMechanism(keywords);
  if (mechanism == AuthMechanism::None) {
    d.details().command = "AUTH";
    return d.Fail(SendOutcome::AuthNotOffered);
  }
  const char* shown = mechanism == AuthMechanism::Plain ? "AUTH PLAIN" : "AUTH LOGIN";
  if (mechanism == AuthMechanism::Plain) {
    std::string response = PlainResponse(user, password);
    d.AddSecret(response);
    if (!d.Ask("AUTH PLAIN " + response + "\r\n", shown)) return false;
  } else {
    if (!d.Ask("AUTH LOGIN\r\n", shown)) return false;
    if (d.reply().code == 334 && !d.Ask(Base64Text(user) + "\r\n", shown)) return false;
    if (d.reply().code == 334 && !d.Ask(Base64Text(password) + "\r\n", shown)) return false;
  }
  int code = d.reply().code;
  if (code / 100 == 2) return true;
  if (code == 334) {  // still asking after everything was given: cancel the exchange
    d.details().reason = "the exchange did not end after the password";
    std::string asked = d.details().reply;
    d.Ask("*\r\n", shown);
    d.details().reply = asked;
  }
  return d.Fail(SendOutcome::AuthenticationFailed);
}

// The message data between DATA and the end of data. A file that fails while it is
// read ends the send there: the connection is then closed without the end of data, so
// the server drops what it has of the message.
bool SendMessageData(Dialogue& dialogue, ComposeBuffer& buffer, const ClientSettings& settings,
                     const OutgoingMessage& message, const RecipientList& recipients,
                     const std::vector<AttachmentFile>& files, const BuildProfile& profile,
                     platform::Clock& clock) {
  MessageId id = MakeMessageId(clock);
  bool multipart = !message.attachments.empty();
  BuildHeaderBlock(buffer, settings, recipients, message.subject, id,
                   platform::ToLocalTime(id.time), multipart, profile);
  PrepareBodyText(buffer, message.text);
  if (!dialogue.SendPiece(buffer.text())) return false;
  if (!multipart) return true;
  if (!dialogue.SendPiece("\r\n" + std::string(kDelimiterStart) + id.text)) return false;
  auto send = [&dialogue](std::string_view piece) { return dialogue.SendPiece(piece); };
  for (const AttachmentFile& file : files) {
    StreamResult streamed = StreamAttachment(file, id.text, buffer, profile.flush_threshold, send);
    if (streamed.status == StreamStatus::SendFailed) return false;
    if (streamed.status == StreamStatus::ReadFailed) {
      dialogue.details().file = file.path();
      dialogue.details().reason = streamed.cause;
      return dialogue.Fail(SendOutcome::AttachmentReadFailed);
    }
  }
  return dialogue.SendPiece("--");
}

SendOutcome RunDialogue(platform::StreamConnection& stream, ComposeBuffer& buffer,
                        const ClientSettings& settings, const OutgoingMessage& message,
                        const RecipientList& recipients, const std::vector<AttachmentFile>& files,
                        const SendEnvironment& env, Security security, const std::string& password,
                        const std::string& host_name, SendDetails& details) {
  Dialogue d(stream, buffer, env.reply_timeout_ms, details);
  bool in_transaction = false;
  bool ok = security != Security::Tls || d.StartTls(settings);
  ok = ok && d.Exchange("", '2');
  if (ok && security == Security::None) {
    ok = d.Exchange("HELO " + settings.EMail + "\r\n", '2');
  } else if (ok) {
    // A secured connection names this machine, as submission servers expect; the same
    // name again after STARTTLS.
    std::string domain = EhloDomain(host_name, stream.LocalAddress());
    EhloKeywords keywords("");
    ok = Hello(d, domain, keywords);
    if (ok && security == Security::StartTls) {
      if (!keywords.Offers("STARTTLS")) {
        d.details().command = "STARTTLS";
        ok = d.Fail(SendOutcome::StartTlsNotOffered);
      } else {
        // What the server said before TLS is forgotten: EHLO is asked again.
        ok = d.Exchange("STARTTLS\r\n", '2') && d.StartTls(settings) && Hello(d, domain, keywords);
      }
    }
    if (ok && !settings.AuthUser.empty())
      ok = Authenticate(d, keywords, settings.AuthUser, password);
  }
  ok = ok && d.Exchange("MAIL FROM:<" + settings.EMail + ">\r\n", '2');
  in_transaction = ok;
  for (size_t i = 0; ok && i < recipients.size(); ++i)
    ok = d.Exchange("RCPT TO:<" + recipients[i] + ">\r\n", '2');
  ok = ok && d.Exchange("DATA\r\n", '3');
  if (ok) {
    platform::Clock& clock = env.clock ? *env.clock : platform::SystemClock();
    if (!SendMessageData(d, buffer, settings, message, recipients, files, *env.profile, clock))
      return d.outcome();  // nothing more can be said inside the data: the send ends here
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

// The password for the login: the first line the password command prints, else the
// stored one. Runs before any connection.
std::optional<SendOutcome> TakePassword(const ClientSettings& settings, const SendEnvironment& env,
                                        std::string& password, SendDetails& details) {
  if (settings.PasswordCommand.empty()) {
    if (settings.AuthPassword.empty()) return SendOutcome::NoPassword;
    password = settings.AuthPassword;
    return std::nullopt;
  }
  platform::CommandResult run =
      platform::RunForFirstLine(settings.PasswordCommand, env.password_command_timeout_ms);
  if (!run.started) {
    details.reason = "could not be started";
  } else if (run.timed_out) {
    details.reason = "did not finish within " +
                     std::to_string(env.password_command_timeout_ms / 1000) + " seconds";
  } else if (run.signal) {
    details.reason = "was ended by signal " + std::to_string(run.signal);
  } else if (run.exit_status != 0) {
    details.reason = "failed with exit status " + std::to_string(run.exit_status);
  } else if (run.first_line.empty()) {
    details.reason = "printed no password (exit status 0)";
  } else {
    password = std::move(run.first_line);
    return std::nullopt;
  }
  return SendOutcome::PasswordCommandFailed;
}

// The security checks that need no connection: a known Security, no login over a plain
// connection, a usable CAFile.
std::optional<SendOutcome> CheckSecurity(const ClientSettings& settings, Security& security,
                                         SendDetails& details) {
  auto parsed = ParseSecurity(settings.Security);
  if (!parsed) {
    details.reason = settings.Security;
    return SendOutcome::InvalidSecuritySetting;
  }
  security = *parsed;
  if (security == Security::None) {
    if (!settings.AuthUser.empty()) return SendOutcome::LoginNeedsEncryption;
    return std::nullopt;
  }
  std::string why;
  if (!settings.CAFile.empty() && !platform::CheckCaFile(settings.CAFile, why)) {
    details.reason = "the CAFile \"" + settings.CAFile + "\" " + why + ".";
    return SendOutcome::SecureConnectionFailed;
  }
  return std::nullopt;
}

// Opens every attached file before any connection: one that cannot be read as a
// regular file refuses the send, naming the file and the cause.
std::optional<SendOutcome> OpenAttachments(const AttachmentList& paths,
                                           std::vector<AttachmentFile>& files,
                                           SendDetails& details) {
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    std::string cause;
    std::optional<AttachmentFile> file = AttachmentFile::Open(path, cause);
    if (!file) {
      details.file = path;
      details.reason = cause;
      return SendOutcome::AttachmentUnreadable;
    }
    files.push_back(std::move(*file));
  }
  return std::nullopt;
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
  std::vector<AttachmentFile> files;
  if (auto failed = OpenAttachments(message.attachments, files, details)) return *failed;

  Security security = Security::None;
  if (auto failed = CheckSecurity(settings, security, details)) return *failed;
  std::string password;
  if (!settings.AuthUser.empty())
    if (auto failed = TakePassword(settings, env, password, details)) return *failed;

  // Looked up before connecting, so that no lookup keeps the server waiting.
  std::string host_name;
  if (security != Security::None)
    host_name = env.host_name ? env.host_name() : LocalFullyQualifiedName();

  ComposeBuffer buffer;
  if (!buffer.Take(profile.compose_buffer_size)) return SendOutcome::OutOfMemory;

  std::unique_ptr<platform::StreamConnection> stream;
  platform::TcpTimeouts timeouts{env.connect_timeout_ms, env.write_timeout_ms};
  if (env.open_stream) {
    stream = env.open_stream(env);
  } else if (security == Security::None) {
    stream = std::make_unique<platform::TcpStream>(timeouts);
  } else {
    stream = std::make_unique<platform::TlsStream>(
        timeouts, platform::TlsSettings{settings.SMTPHost, settings.CAFile,
                                        CertificateCheckOn(settings), env.handshake_timeout_ms});
  }
  if (!stream || !stream->Create()) return SendOutcome::SocketInitFailed;
  if (!stream->Connect(settings.SMTPHost, ConvertPort(settings.SMTPPort))) {
    stream->Close();
    return SendOutcome::ConnectFailed;
  }
  SendOutcome outcome = RunDialogue(*stream, buffer, settings, message, recipients, files, env,
                                    security, password, host_name, details);
  stream->Close();
  buffer.GiveBack();
  if (outcome == SendOutcome::Sent) message.attachments.clear();
  return outcome;
}

}  // namespace tovik
