// tovikctl send: sends one message with a send client build's stored settings.
#include <iostream>

#include <set>

#include "apps/tovikctl/command.h"
#include "admin/script/locale_text.h"
#include "platform/files.h"
#include "sendclient/client_settings.h"
#include "sendclient/connection_security.h"
#include "sendclient/send_mail.h"

namespace tovikctl {
namespace {

// The registration at the end carries this same constant, because UsageError finds the usage line
// to print by comparing it with the registered names.
constexpr const char* kName = "send";

// The text as the message field holds it: every line ended by CR LF.
std::string WithCrLf(const std::string& text) {
  // A LF that already follows a CR is left alone and a CR with no LF after it is copied unchanged,
  // so "a\nb\r\n" becomes "a\r\nb\r\n". The extra thirty-second of the size is room for added CRs:
  // 100 bytes for a text of 3200.
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    // The test for i == 0 has to come first, as it keeps text[i - 1] from reading before the
    // start. In "\n\n" both LFs get a CR, since the character before the second is a LF.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

int RunSend(const Args& args) {
  std::string build = "flink32", to, subject, text_file, value;
  // Tells a missing --to from an empty one: `--to ""` passes the check below, which an emptiness
  // test on `to` would refuse.
  bool have_to = false;
  tovik::OutgoingMessage message;
  std::set<std::string> given;  // every option but --attach is taken once
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // TakeValue moves i past each value, so only words in option position get here: in "--subject
    // --to" the second word is the subject, not an option.
    if (a != "--attach" && a.rfind("--", 0) == 0 && !given.insert(a).second)
      return UsageError(kName, a + " is given twice");
    if (a == "--build") {
      if (!TakeValue(args, i, a, build, kName)) return kUsageError;
    } else if (a == "--to") {
      if (!TakeValue(args, i, a, to, kName)) return kUsageError;
      have_to = true;
    } else if (a == "--subject") {
      if (!TakeValue(args, i, a, subject, kName)) return kUsageError;
    } else if (a == "--text-file") {
      if (!TakeValue(args, i, a, text_file, kName)) return kUsageError;
    } else if (a == "--attach") {
      if (!TakeValue(args, i, a, value, kName)) return kUsageError;
      message.attachments.push_back(value);
    } else {
      return UsageError(kName, "unknown argument '" + a + "'");
    }
  }
  // Checked after the loop, so the options may come in any order.
  const tovik::BuildProfile* profile = tovik::FindBuildProfile(build);
  if (!profile) return UsageError(kName, "--build must be flink32 or flink16");
  if (!have_to) return UsageError(kName, "--to is required");
  // An empty file name counts as no text file. A file that cannot be read ends with status 2, a To
  // line or subject that TakeText refuses with 1.
  if (!text_file.empty()) {
    auto text = platform::ReadWholeFile(text_file);
    if (!text) return UsageError(kName, "cannot read the text file '" + text_file + "'");
    message.text = WithCrLf(*text);
  }
  // The To line and the subject come in the locale's character set; the message
  // carries the single-byte code page's bytes, as typed into the window.
  if (!TakeText(to, "To line", kName, message.to_line) ||
      !TakeText(subject, "subject", kName, message.subject))
    return 1;

  tovik::ClientSettings settings = tovik::LoadClientSettings(*tovik::OpenClientStore(*profile));
  // The warning neither stops the send nor changes the exit status.
  if (auto warning = tovik::CertificateCheckWarning(settings))
    std::cerr << warning->title << ": " << warning->text << "\n";
  tovik::SendEnvironment env;
  env.profile = profile;
  tovik::SendDetails details;
  tovik::SendOutcome outcome = tovik::SendMail(settings, message, env, &details);
  if (outcome == tovik::SendOutcome::Sent) return 0;
  // The details must come from the same SendMail call as the outcome.
  auto box = tovik::OutcomeMessage(outcome, *profile, details);
  std::cerr << box->title << ": " << box->text << "\n";
  return 1;
}

const CommandRegistration kSend({
    kName,
    "send [--build flink32|flink16] --to LINE [--subject S] [--text-file F] [--attach PATH]...",
    "send one message as the send client does, with that build's stored settings",
    "Reads the five settings of the chosen build (default flink32) from its store, parses\n"
    "the To line, and speaks SMTP to the stored server. The text file's LF line ends are\n"
    "sent as CR LF; attachments are sent in the order given. An attachment that cannot\n"
    "be read as a regular file (missing, unreadable, a directory, a device) ends the\n"
    "send before connecting, with its path and the cause on stderr.\n"
    "Exit status: 0 when the message was sent; 1 for every other outcome, with the title\n"
    "and text of its message box on stderr; 2 for a wrong command line.\n"
    "The store's Security (None, STARTTLS or TLS), AuthUser, AuthPassword or\n"
    "PasswordCommand, CAFile and TLSCertificateCheck settings secure the connection and\n"
    "log in as the send client does; a refused login, a certificate that fails its check\n"
    "or a failed password command exit 1 like any other failure. With\n"
    "TLSCertificateCheck=No a warning goes to stderr first.",
    RunSend,
});

}  // namespace
}  // namespace tovikctl
