// The editing commands get the pages' refusals of texts too long for their line, and of
// numbers outside a range however large: exit status 1, the page's message, no write.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;

// Compares bytes alone, by full path: times and directories are left out, so a rewrite with the
// same content counts as no change.
std::map<std::string, std::string> Files(const std::string& base) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(base))
    if (e.is_regular_file()) out[e.path().string()] = ReadFile(e.path());
  return out;
}

// Takes its own copy of the arguments, so the case's list stays as it was.
std::vector<std::string> With(std::vector<std::string> args, const std::string& base) {
  args.insert(args.end(), {"--base", base});
  return args;
}

// Refusals come first, all on one site; the edits after the loop then show that the site still
// works.
TEST(TovikctlLineLimits, RefusedWithThePagesMessageAndNothingWritten) {
  TempDir site;
  ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
  ASSERT_EQ(RunTovikctl({"user", "add", "bob", "--base", site.path()}).exit_code, 0);
  const std::string doc = R"({"format": "tovik-configuration", "version": 1, )";
  // Most of the long texts are one character over their limit, such as a login of 505 where 504
  // are allowed. The numbers do not fit 32 bits: 4294967296 is 2^32, which would become 0 if cut
  // to 32 bits, so the check must see the full value.
  const struct {
    std::vector<std::string> args;
    std::string message;  // the first line of standard error
    // The default lets the cases that read nothing from standard input leave it out.
    std::string input = {};
  } cases[] = {
      {{"user", "add", std::string(505, 'a')},
       "Input Error: Your login name may be up to 504 characters in length\n"},
      {{"alias", "add", std::string(1009, 'a'), "bob"},
       "Input Error: Your alias may be up to 1008 characters in length\n"},
      {{"alias", "add", "a", std::string(1012, 'b')},
       "Input Error: Your mapped name may be up to 1011 characters in length\n"},
      {{"option", "set", "PrimaryDomain=" + std::string(1100, 'd')},
       "Input Error: Your primary domain may be up to 1009 characters in length\n"},
      {{"option", "set", "DefaultPassword=" + std::string(1008, 'p')},
       "Input Error: Your default password may be up to 1007 characters in length\n"},
      {{"option", "set", "POP_In=99999999999"},
       "TCP Ports / Connections: Please enter an integer between 0 and 65535.\n"},
      {{"option", "set", "MaxSMTPClients=4294967296"},
       "TCP Ports / Connections: Please enter an integer between 1 and 100.\n"},
      {{"import", "-"},
       "Input Error: Your primary domain may be up to 1009 characters in length\n"
       "import: refused at settings.PrimaryDomain\n",
       doc + R"("settings": {"PrimaryDomain": ")" + std::string(1010, 'd') + R"("}})"},
      {{"import", "-"},
       "Input Error: Your POP host may be up to 1009 characters in length\n",
       doc + R"("connectors": {"pop": [{"host": ")" + std::string(1010, 'h') +
           R"(", "enabled": true, "user_name": "", "password": "", "delete_after_download": true,
                "use_last": false, "enforce_max": false, "max_message_kb": 0,
                "directive": "header_scan", "local_mailbox": "", "forward_to": ""}],
              "outbound": {"pre_ping": false, "pre_ping_timeout": "", "define_pre_ping_host": false,
                "pre_ping_host": "", "enforce_max_out": false, "max_out_kb": "0",
                "requeue_interval": "60", "requeue_frequency": "24", "destination": "direct",
                "destination_host": ""}}})"},
  };
  for (const auto& c : cases) {
    // Every case needs at least two arguments for this label.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Taken anew for each case, so a failure points at the case that wrote.
    const auto before = Files(site.path());
    auto r = RunTovikctl(With(c.args, site.path()), c.input);
    EXPECT_EQ(r.exit_code, 1);
    // Just the beginning is compared, as an import adds a line with the path. If the output is
    // shorter than the message, substr returns what there is and the comparison fails.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
    EXPECT_EQ(Files(site.path()), before);
  }
  // The files stay readable whole: later edits are made, and every account is listed.
  EXPECT_EQ(RunTovikctl({"option", "set", "LogTime=Yes", "--base", site.path()}).exit_code, 0);
  // 504 characters is the longest login accepted, the other side of the 505 refused above.
  EXPECT_EQ(RunTovikctl({"user", "add", std::string(504, 'a'), "--base", site.path()}).exit_code,
            0);
  auto listed = RunTovikctl({"user", "list", "--base", site.path()});
  EXPECT_EQ(listed.exit_code, 0);
  // The 504 letters and the TAB after them make 505 characters, so the login must be listed uncut
  // and first.
  EXPECT_EQ(listed.out.substr(0, 505), std::string(504, 'a') + "\t");
  // The newline before bob shows that the long line ended where it should and did not swallow the
  // next account.
  EXPECT_NE(listed.out.find("\nbob\t"), std::string::npos);
}

}  // namespace
