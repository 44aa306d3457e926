// tovikctl rule / rules: what the replacement page's tester shows for Test One and
// Test All, printed for scripts.
#include <iostream>

#include "admin/routing/replace_file.h"
#include "admin/routing/rule_tester.h"
#include "apps/tovikctl/command.h"
#include "admin/script/locale_text.h"
#include "platform/files.h"

namespace tovikctl {
namespace {

// Tries address replacement rules from the command line and prints the outcome without changing
// the site. RunRule tests one rule built from its arguments, RunRules the rules read from a site's
// file; both pass their texts through TakeText, call the matching tester function and print with
// PrintField. A "did not match" message is a result like any other, so the exit status is 0 then
// too. This text ends the help of both commands.
constexpr char kLineEndsHelp[] =
    "The result is printed followed by a newline. A CR LF pair inside the result is\n"
    "printed as LF, so a result of several lines prints as LF-separated lines; a result\n"
    "of one line prints exactly as the result field holds it. An empty ADDRESS leaves\n"
    "the (empty) result field as it was, so an empty line is printed.\n"
    "Address, criteria and replacement are taken with at most 511 characters each and\n"
    "the result holds at most 511; a switch naming a capture that the match did not\n"
    "close (\"%3\" after two) gives the empty text.\n"
    "Exit status 0; 1 for a text the files cannot hold; 2 for a wrong command line.\n";

// The result field's text as printed lines.
void PrintField(const std::optional<std::string>& field) {
  std::string out;
  // A field without a value is printed like an empty one, as a blank line.
  const std::string text = field.value_or(std::string());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the CR directly before an LF is dropped: "a\r\nb" prints as two lines, while a lone CR,
    // also one at the very end, is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  std::cout << FileBytesToText(out) << '\n';
}

int RunRule(const Args& args) {
  // The arguments are purely positional, so a text that starts with '-' is taken as it is and
  // needs no escaping.
  if (args.size() != 3) return UsageError("rule", "needs ADDRESS, CRITERIA and REPLACEMENT");
  std::string address, criteria, replacement;
  // The || stops at the first text that cannot be taken, so the later ones are not looked at.
  if (!TakeText(args[0], "address", "rule", address) ||
      !TakeText(args[1], "criteria", "rule", criteria) ||
      !TakeText(args[2], "replacement", "rule", replacement))
    return 1;
  tovik::ReplacementRule rule{criteria, replacement};
  PrintField(tovik::TestOneText(address, &rule));
  return 0;
}

int RunRules(const Args& args) {
  std::string address, base;
  bool have_address = false, have_base = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--base") {
      if (have_base) return UsageError("rules", "--base is given twice");
      if (!TakeValue(args, i, "--base", base, "rules")) return kUsageError;
      have_base = true;
    } else if (!have_address) {
      // Whatever is not --base becomes the address, even when it starts with '-'; a second such
      // argument is refused.
      address = args[i];
      have_address = true;
    } else {
      return UsageError("rules", "unexpected argument '" + args[i] + "'");
    }
  }
  if (!have_address) return UsageError("rules", "needs ADDRESS");
  // An empty directory name counts as a missing one.
  if (!have_base || base.empty()) return UsageError("rules", "needs --base DIR");
  if (!TakeText(address, "address", "rules", address)) return 1;
  // The separator must be in place before "Config" is appended below, or the two names would run
  // together.
  base = platform::WithTrailingSeparator(base);
  if (!platform::DirectoryPresent(base))
    return UsageError("rules", "no base directory '" + base + "'");
  // The lookup without regard to case finds a directory named CONFIG as well. The separator is
  // added after it because the warnings join the file's name straight onto config_dir.
  std::string config_dir =
      platform::WithTrailingSeparator(platform::ResolveCaseInsensitive(base + "Config"));
  tovik::ReplaceFile file = tovik::ReadReplaceFile(config_dir);
  // Neither condition stops the command: the warning goes to standard error, the rules that were
  // read are still tested, and the status stays 0. At most one of the two is reported.
  if (file.status.cr_line_ends)
    std::cerr << "tovikctl rules: " << config_dir << tovik::kReplaceFileName
              << " ends its lines with CR alone; its rules were not read as lines\n";
  else if (file.status.cut_short)
    std::cerr << "tovikctl rules: " << config_dir << tovik::kReplaceFileName
              << " has a line of 1024 or more characters; the rules after it were not read\n";
  PrintField(tovik::TestAllText(address, file.rules));
  return 0;
}

// The explicit std::string is needed because two character arrays cannot be joined with +.
// kLineEndsHelp is constexpr, so it is ready when this object is built at program start.
const CommandRegistration kRule({
    "rule",
    "rule ADDRESS CRITERIA REPLACEMENT",
    "show what Test One gives for ADDRESS with one replacement rule",
    std::string("Applies the rule to ADDRESS as the Recipient Replacement page's Test One\n"
                "does and prints the text its result field shows: the rewritten address,\n"
                "or a message such as \"(Test address did not match rule)\".\n\n") +
        kLineEndsHelp,
    RunRule,
});

const CommandRegistration kRules({
    "rules",
    "rules ADDRESS --base DIR",
    "show what Test All gives for ADDRESS with the rules of DIR's REPLACE.DAT",
    std::string("Reads Config/REPLACE.DAT below the base directory DIR (names found without\n"
                "regard to case; a missing file means no rules), applies the rules from the\n"
                "top as the Recipient Replacement page's Test All does and prints the text\n"
                "its result field shows: the first rule's result that matched, or\n"
                "\"(Address did not meet any criteria)\".\n\n") +
        kLineEndsHelp,
    RunRules,
});

}  // namespace
}  // namespace tovikctl
