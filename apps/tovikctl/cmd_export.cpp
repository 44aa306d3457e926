// tovikctl export: the whole configuration as one JSON document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "apps/tovikctl/command.h"
#include "apps/tovikctl/site_document.h"
#include "apps/tovikctl/site_edit.h"

namespace tovikctl {
namespace {

constexpr const char* kName = "export";

// The document holds password forms: the file is made readable by its owner only,
// from its creation on, and a symbolic link in its place is not followed.
bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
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
  for (size_t i = 0; i < others.size(); ++i) {
    if (others[i] == "--output") {
      if (!TakeValue(others, i, "--output", output, kName)) return kUsageError;
    } else {
      return UsageError(kName, "unknown argument '" + others[i] + "'");
    }
  }
  return RunSiteRead(options.base, [&](SiteEdit& s) {
    std::string text = ExportDocument(s).dump(2) + "\n";
    if (output.empty()) {
      std::cout << text;
      std::cout.flush();
      return std::cout ? 0 : 1;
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
    "                  0600: it holds password forms) instead of standard output\n\n"
    "Exit status: 0 success, 1 failed, 2 a wrong command line.",
    &RunExport,
});

}  // namespace
}  // namespace tovikctl
