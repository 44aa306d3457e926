/*
 * Maps the outcome of a send to the title, text and icon of the message box that reports it. Fixed
 * wording comes from the constants, the out-of-memory wording from the build profile, and the rest
 * is joined from the details recorded during the send. Server replies, file names and the causes
 * of file errors pass through Quote first, and Fill then sets a name and its cause into an
 * attachment template.
 */
#include "sendclient/send_outcome.h"

namespace tovik {
namespace {

constexpr const char* kIncompleteTitle = "Incomplete Configuration";
constexpr const char* kIncompleteText =
    "Not all of your options have been configured, "
    "mail sending has been disabled until these have been set.";
constexpr const char* kNoRecipientsTitle = "No recipients specified";
constexpr const char* kNoRecipientsText = "You must specify at least one recipient";
constexpr const char* kNoDomainTitle = "No Default Domain";
constexpr const char* kNoDomainText =
    "You must specify a default domain under options to send mail to"
    " "
    "addresses without the domain name.";
constexpr const char* kNotFoundTitle = "No Recipients Found";
constexpr const char* kNotFoundText =
    "No valid e-mail addresses were found in your 'To' line, please"
    " specify at least one valid address.";
constexpr const char* kSocketTitle = "Failed TCP/IP Init";
constexpr const char* kSocketText = "Failed to initialize TCP/IP, check workstation setup";
constexpr const char* kConnectTitle = "Failed Connection";
constexpr const char* kConnectText =
    "Failed to create connection to host, check SMTP server configuration and TCP/IP "
    "settings";
constexpr const char* kLineBreakTitle = "Invalid Input";
constexpr const char* kAttachmentTitle = "Attachment Not Readable";
// Fill needs both markers, with %1 before %2; the same holds for the template used when reading
// fails during the send.
constexpr const char* kAttachmentText =
    "The attached file \"%1\" cannot be read: %2. Nothing was sent.";
constexpr const char* kAttachmentMidSendText =
    "The attached file \"%1\" could not be read while it was being sent: %2. The message was "
    "not sent.";
constexpr const char* kNotSentTitle = "Message Not Sent";
constexpr const char* kSettingTitle = "Invalid Setting";
constexpr const char* kInsecureTitle = "Insecure Connection";
constexpr const char* kInsecureText =
    "A user name is set, but the connection security is None: the password would travel "
    "unencrypted. Choose STARTTLS or TLS under Options, or clear the user name. Nothing "
    "was sent.";
constexpr const char* kNoPasswordTitle = "No Password";
constexpr const char* kNoPasswordText =
    "A user name is set, but no password and no password command. Nothing was sent.";
constexpr const char* kPasswordCommandTitle = "Password Command Failed";
constexpr const char* kSecureTitle = "Secure Connection Failed";
constexpr const char* kNoStartTlsText =
    "The mail server does not offer STARTTLS, so the connection cannot be secured. The "
    "message was not sent.";
constexpr const char* kAuthTitle = "Authentication Failed";
constexpr const char* kNoAuthText =
    "The mail server does not offer AUTH PLAIN or AUTH LOGIN, so the user name cannot be "
    "used. The message was not sent.";

// A reply quoted in a message box: printable bytes only, at most a few lines' worth.
std::string Quote(const std::string& reply) {
  // Counted in bytes of the reply, before the dots are added.
  constexpr size_t kMaxQuoted = 600;
  std::string out;
  for (char c : reply.substr(0, kMaxQuoted)) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test against 0x20;
    // the cast lets them through unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    // Line feeds stay, so a reply of several lines keeps its shape. Other control bytes, CR and
    // tab among them, become '?': "550 No\r\n" is shown as "550 No?" and a line feed.
    out += (c == '\n' || u >= 0x20) && u != 0x7f ? c : '?';
  }
  // Tests the uncut length: 600 bytes are shown whole, while 601 give the first 600 and the dots.
  if (reply.size() > kMaxQuoted) out += "...";
  return out;
}

// `text` with %1 and %2 replaced by `first` and `second`.
std::string Fill(std::string text, const std::string& first, const std::string& second) {
  // The marker must be present, because replace throws std::out_of_range when given npos.
  size_t at = text.find("%1");
  text.replace(at, 2, first);
  // The search resumes behind the inserted text, so a "%2" inside a file name is not taken for the
  // marker. With "a%2.txt" in the first template, %1 is found at 19 and the search goes on from
  // 26.
  at = text.find("%2", at + first.size());
  text.replace(at, 2, second);
  return text;
}

}  // namespace

// Returns nullopt when there is no box to show. Only the details that belong to the outcome are
// read, and the meaning of details.reason changes with it: a cause, a setting's text, a predicate
// or a full sentence.
std::optional<MessageBoxText> OutcomeMessage(SendOutcome outcome, const BuildProfile& profile,
                                             const SendDetails& details) {
  using I = MessageIcon;
  // There is no default label, so a compiler that checks enum switches can point out an outcome
  // that was added without a case.
  switch (outcome) {
    case SendOutcome::Sent:
      return std::nullopt;
    case SendOutcome::IncompleteConfiguration:
      return MessageBoxText{kIncompleteTitle, kIncompleteText, I::Exclamation};
    case SendOutcome::NoRecipientsSpecified:
      return MessageBoxText{kNoRecipientsTitle, kNoRecipientsText, I::Exclamation};
    case SendOutcome::NoDefaultDomain:
      return MessageBoxText{kNoDomainTitle, kNoDomainText, I::Exclamation};
    case SendOutcome::NoRecipientsFound:
      return MessageBoxText{kNotFoundTitle, kNotFoundText, I::Exclamation};
    case SendOutcome::LineBreakInInput:
      // details.field is a noun phrase without an article, such as "subject" or "port setting",
      // and completes the sentence after "The ".
      return MessageBoxText{kLineBreakTitle,
                            "The " + details.field +
                                " contains a line break (CR or LF), which cannot be sent. "
                                "Remove it and send again.",
                            I::Exclamation};
    case SendOutcome::AttachmentUnreadable:
      return MessageBoxText{kAttachmentTitle,
                            Fill(kAttachmentText, Quote(details.file), Quote(details.reason)),
                            I::Exclamation};
    // Same title as for a file that could not be opened, but here the dialogue had already reached
    // the message data, so the text does not say that nothing was sent.
    case SendOutcome::AttachmentReadFailed:
      return MessageBoxText{
          kAttachmentTitle,
          Fill(kAttachmentMidSendText, Quote(details.file), Quote(details.reason)), I::Exclamation};
    case SendOutcome::OutOfMemory:
      return MessageBoxText{std::string(profile.out_of_memory_title),
                            std::string(profile.out_of_memory_text), I::None};
    case SendOutcome::SocketInitFailed:
      return MessageBoxText{kSocketTitle, kSocketText, I::None};
    case SendOutcome::ConnectFailed:
      return MessageBoxText{kConnectTitle, kConnectText, I::None};
    case SendOutcome::ServerRejected:
      // The command is the text up to its first CR, or a label such as "AUTH PLAIN" where the real
      // text would hold credentials. For the greeting it is "connect".
      return MessageBoxText{kNotSentTitle,
                            "The mail server refused \"" + Quote(details.command) +
                                "\" and replied:\n" + Quote(details.reply),
                            I::Exclamation};
    case SendOutcome::ServerReplyInvalid:
      return MessageBoxText{kNotSentTitle,
                            "The mail server's answer to \"" + Quote(details.command) +
                                "\" is not a valid reply:\n" + Quote(details.reply),
                            I::Exclamation};
    // Covers a command that could not be written as well as a reply that did not come, so no reply
    // is quoted.
    case SendOutcome::ServerNotResponding:
      return MessageBoxText{kNotSentTitle,
                            "The mail server did not answer \"" + Quote(details.command) +
                                "\" in time or closed the connection.",
                            I::Exclamation};
    // details.reason holds the setting's own text here, exactly as stored, not an explanation.
    case SendOutcome::InvalidSecuritySetting:
      return MessageBoxText{kSettingTitle,
                            "The connection security setting \"" + Quote(details.reason) +
                                "\" is not one of None, STARTTLS or TLS. Nothing was sent.",
                            I::Exclamation};
    case SendOutcome::LoginNeedsEncryption:
      return MessageBoxText{kInsecureTitle, kInsecureText, I::Exclamation};
    case SendOutcome::NoPassword:
      return MessageBoxText{kNoPasswordTitle, kNoPasswordText, I::Exclamation};
    case SendOutcome::PasswordCommandFailed:
      // The reason is a predicate without a full stop, made by TakePassword from fixed words and
      // numbers: "failed with exit status 1" gives "The password command failed with exit status
      // 1. Nothing was sent."
      return MessageBoxText{kPasswordCommandTitle,
                            "The password command " + details.reason + ". Nothing was sent.",
                            I::Exclamation};
    case SendOutcome::StartTlsNotOffered:
      return MessageBoxText{kSecureTitle, kNoStartTlsText, I::Exclamation};
    case SendOutcome::SecureConnectionFailed:
      // This reason is a whole sentence ending in its own full stop, so only a space goes before
      // the next one.
      return MessageBoxText{kSecureTitle,
                            "The secure connection to the mail server failed: " +
                                Quote(details.reason) + " The message was not sent.",
                            I::Exclamation};
    case SendOutcome::AuthNotOffered:
      return MessageBoxText{kAuthTitle, kNoAuthText, I::Exclamation};
    case SendOutcome::AuthenticationFailed:
      // The reason is filled only when the server still asked for more after the password. A plain
      // refusal leaves it empty, and the text then runs from "(AUTH LOGIN)" straight to " and
      // replied:".
      return MessageBoxText{
          kAuthTitle,
          "The mail server did not accept the user name and password (" + Quote(details.command) +
              ")" + (details.reason.empty() ? "" : ": " + Quote(details.reason)) +
              " and replied:\n" + Quote(details.reply) + "\nThe message was not sent.",
          I::Exclamation};
  }
  // Reached only by a value that has no case above; the caller then gets no box, just as for Sent.
  return std::nullopt;
}

}  // namespace tovik
