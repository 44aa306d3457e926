// tovikctl import: make the pages what a configuration document says.
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "apps/tovikctl/site_document.h"
#include "apps/tovikctl/site_edit.h"
#include "platform/files.h"

namespace tovikctl {
namespace {

constexpr const char* kName = "import";

// The parser's own text without its "[json.exception...] " tag: it names the line,
// the column and what was expected.
std::string ParseProblem(const std::string& what) {
  size_t tag = what.find("] ");
  return tag == std::string::npos ? what : what.substr(tag + 2);
}

int RunImport(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others)) return kUsageError;
  if (others.size() != 1 || (others[0].size() > 1 && others[0][0] == '-'))
    return UsageError(
        kName, others.empty() ? "FILE is required" : "unknown argument '" + others.back() + "'");
  const std::string file = others[0];
  std::string text;
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    auto bytes = platform::ReadWholeFile(file);
    if (!bytes) {
      std::cerr << "tovikctl import: " << file << ": cannot be read\n";
      return 1;
    }
    text = std::move(*bytes);
  }
  nlohmann::ordered_json document;
  try {
    document = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::cerr << "tovikctl import: " << (file == "-" ? "standard input" : file) << ": "
              << ParseProblem(e.what()) << "\n";
    return 1;
  }
  return RunSiteEdit(options, [&](SiteEdit& s) { return ImportDocument(s, document); });
}

CommandRegistration reg({
    "import",
    "import FILE --base DIR [--dry-run]",
    "Make the configuration of DIR what a document of 'tovikctl export' says.",
    "Reads the JSON document FILE ('-': standard input) and makes each part it names\n"
    "exactly what it says, through the pages: \"settings\" keys are set through their\n"
    "controls (keys not given keep their values); \"users\" and every other list become\n"
    "the lists given (rows added, changed and removed with Add, Set and Remove). Parts the\n"
    "document does not name stay as they are. An account takes \"password\" (plain,\n"
    "encoded as the page encodes it) or \"password_stored\" (the stored form, as export\n"
    "writes it); so does a POP connector. Then OK for the pages that changed.\n\n"
    "A document that is not JSON is refused with the line and column and what was\n"
    "expected; a value refused by the document's rules or by a page with its path (for\n"
    "example users[3].mail_store) and the message; unknown keys by name. Nothing is\n"
    "written then.\n\n"
    "--dry-run writes nothing and prints the unified diff of what would change.\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunImport,
});

}  // namespace
}  // namespace tovikctl
