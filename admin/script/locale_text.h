// Text between the command line and the files. The command line speaks the locale's
// character set; the files hold bytes of a single-byte code page, Latin-1. Under the C
// or POSIX locale the bytes pass as they are.
#pragma once

#include <string>
#include <string_view>

namespace tovik::script {

// Takes the character set from the environment (LC_CTYPE); main calls it first.
void UseLocaleCharacterSet();

// `text` as the files hold it. False, with `problem` saying why (for example "holds
// 用 (U+7528), which Latin-1 cannot hold"), when it has no such form.
bool TextToFileBytes(std::string_view text, std::string& bytes, std::string& problem);

// File bytes as the locale shows them; a character with no form there shows as '?'.
std::string FileBytesToText(std::string_view bytes);

// FileBytesToText for many texts in a row: the locale's character set is looked up once,
// when the writer is made, and each text is appended to `out` without a string of its
// own. `user list` of the 100,000-account site in a UTF-8 locale takes 0.170 s instead
// of 0.220 s (medians of 31 runs on two cores).
class LocaleTextWriter {
 public:
  LocaleTextWriter();
  ~LocaleTextWriter();
  void Append(std::string& out, std::string_view bytes) const;

 private:
  int form_;
  std::string codeset_;
};

// `arg` as the files hold it; false, "tovikctl COMMAND: the WHAT 'ARG' PROBLEM."
// printed, when it has no such form. A `secret` (a password) is not shown in the message.
// `out` may be `arg`.
bool TakeText(const std::string& arg, const std::string& what, const std::string& command,
              std::string& out, bool secret = false);

}  // namespace tovik::script
