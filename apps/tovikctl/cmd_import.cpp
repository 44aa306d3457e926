// tovikctl import: make the pages what a configuration document says.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "admin/script/document_parser.h"
#include "admin/script/site_document.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

// Loads a JSON document from a file or standard input and applies it to a site. RunImport first
// gets the whole text into memory through ReadDocumentBytes, then parses it, and only then starts
// the site edit, so an unreadable, oversized or malformed document ends the command before the
// edit begins. The edit covers the pages that DocumentPages derives from the document, and its
// status becomes the command's.
constexpr const char* kName = "import";

// Only kWhole means the text can be used; with the other two it may hold part of the input. Empty
// input counts as kWhole and is left to the parser.
enum class Taken { kWhole, kUnreadable, kTooLarge };

// Reads all of `fd`, but never more than the largest document: a device or a pipe
// that does not end (/dev/zero, a FIFO) is refused once it has given that much.
Taken ReadDocumentBytes(int fd, std::string& text) {
  struct stat st;
  // A shortcut for regular files: one that is too large is refused before a byte is read, and the
  // buffer is reserved once. Pipes and devices have no useful size here and go straight to the
  // loop, which counts for itself and so also catches a file that grows meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<unsigned long long>(st.st_size) > kDocumentSizeLimit) return Taken::kTooLarge;
    text.reserve(static_cast<size_t>(st.st_size));
  }
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Taken::kUnreadable;
    if (n == 0) return Taken::kWhole;
    // Comparing with the room left avoids an overflowing sum, and text never exceeds the limit, so
    // the subtraction cannot wrap. With a limit of 100 and 90 bytes held, a block of 10 is taken
    // and one of 11 refused.
    if (static_cast<size_t>(n) > kDocumentSizeLimit - text.size()) return Taken::kTooLarge;
    text.append(block, static_cast<size_t>(n));
  }
}

int RunImport(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others)) return kUsageError;
  // A lone "-" has length 1 and passes as the name for standard input, while "-x" is refused. An
  // empty FILE passes too and then fails at open.
  if (others.size() != 1 || (others[0].size() > 1 && others[0][0] == '-'))
    return UsageError(
        kName, others.empty() ? "FILE is required" : "unknown argument '" + others.back() + "'");
  const std::string file = others[0];
  const std::string shown = file == "-" ? "standard input" : file;
  std::string text;
  // This starting value covers a failed open, which then gives the same message as a failed read.
  Taken taken = Taken::kUnreadable;
  if (file == "-") {
    taken = ReadDocumentBytes(STDIN_FILENO, text);
  } else if (int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    taken = ReadDocumentBytes(fd, text);
    ::close(fd);
  }
  if (taken == Taken::kTooLarge) {
    // The size is written out here and in the help text, so both must follow a change of
    // kDocumentSizeLimit.
    std::cerr << "tovikctl import: " << shown << ": larger than 256 MB, the most a document may hold\n";
    return 1;
  }
  if (taken == Taken::kUnreadable) {
    std::cerr << "tovikctl import: " << file << ": cannot be read\n";
    return 1;
  }
  nlohmann::ordered_json document;
  DocumentFault fault;
  if (!ParseDocument(text, document, fault)) {
    // A fault tied to a path in the document is printed as it stands; the others get the program
    // and document name in front.
    if (fault.at_path)
      std::cerr << fault.text << "\n";
    else
      std::cerr << "tovikctl import: " << shown << ": " << fault.text << "\n";
    return 1;
  }
  // Assigning a fresh string gives up the large buffer, whereas clear() would normally keep its
  // capacity.
  text = std::string();  // the document's values are all that is needed from here on
  return RunSiteEdit(options, [&](SiteEdit& s) { return ImportDocument(s, document); },
                     DocumentPages(document));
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
    "A document that is not JSON, or holds a NUL byte, is refused with the line and\n"
    "column and what was expected; a document larger than 256 MB is refused; a value\n"
    "refused by the document's rules or by a page with its path (for example\n"
    "users[3].mail_store) and the message, and so are a key given twice, a number out\n"
    "of range and a name given twice in a list; unknown keys by name. The whole\n"
    "document is checked first; nothing is written when any of it is refused.\n\n"
    "--dry-run writes nothing and prints the unified diff of what would change.\n"
    "Exit status: 0 success, 1 refused or failed, 2 a wrong command line.",
    &RunImport,
});

}  // namespace
}  // namespace tovikctl
