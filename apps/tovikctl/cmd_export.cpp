// tovikctl export: the whole configuration as one JSON document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "admin/script/site_document.h"
#include "admin/script/site_edit.h"
#include "apps/tovikctl/site_options.h"

namespace tovikctl {
namespace {

constexpr const char* kName = "export";

constexpr const char* kMsgNotRegular = "not a regular file";

// Whether `path` is a place the document may go: nothing there yet, or a regular file
// (a symbolic link is left to the open, which does not follow it). A FIFO would block
// the export and a device or directory is no file to keep the document in.
bool RegularOrNew(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

// The document holds password forms: the file is made readable by its owner only,
// from its creation on, and a symbolic link in its place is not followed. Anything but
// a regular file is refused once opened (without waiting, and before it is emptied).
bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    error = kMsgNotRegular;
    return false;
  }
  if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

int RunExport(const Args& args) {
  SiteOptions options;
  Args others;
  if (!TakeSiteOptions(args, kName, options, others, false)) return kUsageError;
  std::string output;
  bool to_file = false;
  for (size_t i = 0; i < others.size(); ++i) {
    if (others[i] == "--output") {
      if (to_file) return UsageError(kName, "--output is given twice");
      if (!TakeValue(others, i, "--output", output, kName)) return kUsageError;
      if (output.empty()) return UsageError(kName, "--output needs a file name");
      to_file = true;
    } else {
      return UsageError(kName, "unknown argument '" + others[i] + "'");
    }
  }
  if (to_file && !RegularOrNew(output)) {
    std::cerr << "tovikctl export: " << output << ": " << kMsgNotRegular << "\n";
    return 1;
  }
  return RunSiteRead(options.base, [&](SiteEdit& s) {
    std::string text = ExportDocument(s).dump(2) + "\n";
    if (!to_file) {
      std::cout << text;
      std::cout.flush();
      if (std::cout) return 0;
      std::cerr << "tovikctl export: standard output could not be written\n";
      return 1;
    }
    std::string error;
    if (!WritePrivateFile(output, text, error)) {
      std::cerr << "tovikctl export: " << output << ": " << error << "\n";
      return 1;
    }
    return 0;
  });
}

CommandRegistration reg({
    "export",
    "export --base DIR [--output FILE]",
    "Print the whole configuration of DIR as one JSON document.",
    "Sets DIR up as the administrator does (nothing is written to it) and prints one JSON\n"
    "document: {\"format\": \"tovik-configuration\", \"version\": 1, \"settings\": {KEY: VALUE,\n"
    "...} with TOVIK.DAT's keys and values, \"users\" (the accounts with their stored\n"
    "password form), \"aliases\", \"autocc\", \"responders\", \"parsing_rules\",\n"
    "\"connectors\" (with the stored POP passwords and the outbound settings), \"domains\",\n"
    "\"schedule\" and \"replacement_rules\", every list in page order}. Texts are the\n"
    "files' bytes, each shown as the Latin-1 character of the same number.\n"
    "docs/configuration-document.md and its JSON Schema describe every field.\n\n"
    "  --output FILE   write the document to FILE, readable by its owner only (mode\n"
    "                  0600: it holds password forms) instead of standard output;\n"
    "                  FILE must be a regular file or new (a FIFO, a device or a\n"
    "                  directory is refused)\n\n"
    "Exit status: 0 success, 1 failed, 2 a wrong command line.",
    &RunExport,
});

}  // namespace
}  // namespace tovikctl
