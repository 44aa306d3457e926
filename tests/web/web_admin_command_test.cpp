// tovikctl web-admin end to end, through the built program: the administrators' file it
// makes and changes, what it prints (never a hash, nor a secret but once), and its exit
// statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "web/auth/admin_store.h"

namespace tovik::web {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::RunTovikctl;
using testing_support::TempDir;

// The line end closes the line the program reads from standard input. The 22 characters before it
// clear the minimum of 12 that RefusalsAndTheirExitStatuses meets with "short".
const std::string kPassword = "a long enough password\n";

// The check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
// After a failed read the test goes on with whatever `admins` holds, so check the size before
// indexing into the result.
std::vector<AdminRecord> Read(const std::string& path) {
  std::vector<AdminRecord> admins;
  std::string error;
  EXPECT_EQ(ReadAdminFile(path, admins, error), AdminFileRead::kRead) << error;
  return admins;
}

// Runs tovikctl on a terminal of its own, under the C locale, answering each prompt in
// turn with the next of `answers`. Returns the exit status and all the terminal showed
// (line ends as LF).
testing_support::CommandResult RunOnTerminal(const std::vector<std::string>& args,
                                             std::vector<std::string> answers) {
  testing_support::CommandResult r;
  int master = -1;
  // The child gets a new pseudo-terminal as its standard input, output and error and as its
  // controlling terminal. Prompts, errors and output therefore all arrive mixed in `master`, and
  // the result's `err` is not filled in.
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::setenv("LC_ALL", "C", 1);
    // execv takes pointers to writable characters, so argv points into this copy. The copy must
    // not be resized once the pointers are taken.
    std::vector<std::string> copy = args;
    std::vector<char*> argv = {const_cast<char*>(TOVIKCTL_PATH)};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(TOVIKCTL_PATH, argv.data());
    ::_exit(127);
  }
  std::string shown;
  // Offset in `shown` just past the last prompt answered. Without it the same prompt would be
  // found again on the next read and use up a second answer.
  size_t answered_to = 0;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // The 20 seconds bound one silence, not the whole run. Leaving the loop closes the master,
    // which hangs up the terminal, so a child still waiting at a prompt normally dies of SIGHUP
    // and waitpid can return.
    if (::poll(&p, 1, 20000) <= 0) break;  // a test that hangs fails instead
    char chunk[4096];
    ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // the program has ended: the terminal is gone
    shown.append(chunk, static_cast<size_t>(n));
    // A read may end in the middle of a prompt, so nothing is typed until the ": " has arrived
    // too. With "Password: " at offset 0 the colon is at 8 and `answered_to` becomes 10. The
    // search then goes on from there and finds "Password again: ", which begins with the same
    // word.
    const size_t prompt = shown.find("Password", answered_to);
    const size_t colon = prompt == std::string::npos ? prompt : shown.find(": ", prompt);
    if (colon != std::string::npos && !answers.empty()) {
      // The terminal hands over input by whole lines, so an answer without its line end would
      // leave the program waiting.
      const std::string line = answers.front() + "\n";
      answers.erase(answers.begin());
      EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      answered_to = colon + 2;
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal gives -1, which no real exit status (0 to 255) can equal.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The terminal turns each LF written to it into CR LF. Dropping the CRs lets the tests compare
  // with plain "\n".
  std::erase(shown, '\r');
  r.out = shown;
  return r;
}

TEST(WebAdminCommand, AtATerminalThePasswordIsTypedTwiceUnseenAndTheQrCodeIsDrawn) {
  TempDir dir;
  const std::string admins = dir / "admins";
  const std::string password = "typed at the terminal";
  // With no --password the program has to prompt, which is what the two answers are for.
  auto r = RunOnTerminal({"web-admin", "add", "jane", "--totp", "--admins", admins}, {password, password});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // StartsWith fixes the order: both prompts, nothing shown between them, then the address at the
  // start of a line.
  EXPECT_THAT(r.out, testing::StartsWith("Password: \nPassword again: \notpauth://totp/Tovik:jane?"));
  EXPECT_THAT(r.out, Not(HasSubstr(password)));  // not echoed
  // The QR code: a square of modules, two characters each, below the address.
  std::vector<std::string> lines;
  // The first line of the code starts after the line end that closes the address, so the prompts
  // and the address are not measured as rows.
  for (size_t start = r.out.find("\n", r.out.find("otpauth://")) + 1; start < r.out.size();) {
    size_t end = r.out.find('\n', start);
    lines.push_back(r.out.substr(start, end - start));
    start = end + 1;
  }
  // This one is an ASSERT because the loop below would pass over an empty list without checking
  // anything.
  ASSERT_GE(lines.size(), 29u);  // the smallest code that holds the address, with its margins
  for (const auto& line : lines) {
    // The code has as many rows as columns and a module is two characters wide, so 29 rows need
    // lines of 58 characters.
    EXPECT_EQ(line.size(), 2 * lines.size());
    EXPECT_EQ(line.find_first_not_of("# "), std::string::npos) << line;
  }
  std::vector<AdminRecord> all = Read(admins);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].has_second_factor());

  // The file is kept as bytes, so that even a rewrite of the same record with a new hash would
  // show after the refused change.
  const std::string before = testing_support::ReadFile(admins);
  r = RunOnTerminal({"web-admin", "passwd", "jane", "--admins", admins}, {password, password + "!"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.out, HasSubstr("tovikctl web-admin: the two passwords are not the same\n"));
  EXPECT_EQ(testing_support::ReadFile(admins), before);
}

// The steps build on one another in a single file, so their order matters. Records keep the order
// of adding: index 0 is jane and index 1 is ops.2 until the removal.
TEST(WebAdminCommand, AddListPasswdResetTotpRemove) {
  TempDir dir;
  const std::string admins = dir / "web-admins";
  auto r = RunTovikctl({"web-admin", "add", "jane", "--password", "-", "--admins", admins}, kPassword);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  struct stat st;
  ASSERT_EQ(::stat(admins.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
  // the file must be readable and writable by its owner and nothing more.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  r = RunTovikctl({"web-admin", "add", "ops.2", "--totp", "--admins", admins, "--password", "-"}, kPassword);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Not a terminal: the address alone, no QR code.
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.out, m, std::regex("otpauth://totp/Tovik:ops\\.2\\?secret=([A-Z2-7]{32})"
                                                    "&issuer=Tovik&algorithm=SHA1&digits=6&period=30\n")))
      << r.out;
  // The match refers to the characters of `r.out`, so the secret is copied out before `r` is
  // assigned again. Its 32 base32 characters carry 160 bits.
  const std::string secret = m[1];
  std::vector<AdminRecord> all = Read(admins);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].totp_secret, secret);
  EXPECT_THAT(all[0].password_hash, testing::StartsWith("$argon2id$v=19$m=65536,t=2,p=1$"));

  r = RunTovikctl({"web-admin", "list", "--admins", admins});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "jane\tno\nops.2\tyes\n");
  // Standard output and error are searched together, so a secret or hash slipped into a message
  // fails as well.
  EXPECT_THAT(r.out + r.err, Not(HasSubstr(secret)));
  EXPECT_THAT(r.out + r.err, Not(HasSubstr("argon2")));

  // Copied because `all` is read anew further down. The password that follows ends in CR LF, to
  // show that such input is taken too.
  const std::string old_hash = all[0].password_hash;
  r = RunTovikctl({"web-admin", "passwd", "jane", "--password", "-", "--admins", admins},
                  "another long password\r\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(Read(admins)[0].password_hash, old_hash);

  r = RunTovikctl({"web-admin", "reset-totp", "ops.2", "--admins", admins});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr(secret)));
  all = Read(admins);
  EXPECT_NE(all[1].totp_secret, secret);
  // The "&" after the secret makes the match end where the secret ends, so a longer printed value
  // that merely begins with the stored one fails.
  EXPECT_THAT(r.out, HasSubstr("secret=" + all[1].totp_secret + "&"));
  EXPECT_EQ(all[1].last_step, 0u);

  // She was added without --totp, so this shows that a reset also gives a first secret. The list
  // below then has "yes" where it had "no".
  r = RunTovikctl({"web-admin", "reset-totp", "jane", "--admins", admins});  // gives jane one
  EXPECT_EQ(r.exit_code, 0) << r.err;
  r = RunTovikctl({"web-admin", "remove", "ops.2", "--admins", admins});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  r = RunTovikctl({"web-admin", "list", "--admins", admins});
  EXPECT_EQ(r.out, "jane\tyes\n");
  // The mode is looked at again because adding, changing and removing have all rewritten the file
  // since the first check.
  ASSERT_EQ(::stat(admins.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(WebAdminCommand, RefusalsAndTheirExitStatuses) {
  TempDir dir;
  const std::string admins = dir / "admins";
  ASSERT_EQ(RunTovikctl({"web-admin", "add", "jane", "--password", "-", "--admins", admins}, kPassword)
                .exit_code,
            0);
  // Taken once jane is in the file, since the case of the existing name needs her there.
  const std::string before = testing_support::ReadFile(admins);
  // Status 2 stands for a command line that is wrong in itself, status 1 for a well-formed one
  // that is refused because of the input, the name or the file. `err` is what follows the
  // program's prefix and may be just the start of the message.
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"web-admin"}, "", 2, "a subcommand is required: list, add, passwd, remove or reset-totp"},
      {{"web-admin", "rename", "--admins", admins}, "", 2, "unknown subcommand 'rename'"},
      {{"web-admin", "list"}, "", 2, "--admins FILE is required"},
      {{"web-admin", "add", "--admins", admins}, "", 2, "exactly one NAME is required"},
      {{"web-admin", "add", "a", "b", "--admins", admins}, "", 2, "exactly one NAME is required"},
      {{"web-admin", "add", "bob", "--password", "secret", "--admins", admins}, "", 2,
       "--password takes only '-'"},
      {{"web-admin", "remove", "jane", "--totp", "--admins", admins}, "", 2, "unknown argument '--totp'"},
      {{"web-admin", "list", "jane", "--admins", admins}, "", 2, "unexpected argument 'jane'"},
      {{"web-admin", "list", "--admins", admins, "--admins", admins}, "", 2, "--admins is given twice"},
      {{"web-admin", "add", "bad name", "--password", "-", "--admins", admins}, kPassword, 1,
       "the name 'bad name' is refused"},
      {{"web-admin", "add", "jane", "--password", "-", "--admins", admins}, kPassword, 1,
       "the administrator 'jane' exists already"},
      {{"web-admin", "add", "bob", "--password", "-", "--admins", admins}, "", 1,
       "--password -: standard input holds no password"},
      {{"web-admin", "add", "bob", "--password", "-", "--admins", admins}, "\n", 1,
       "--password -: the password read from standard input is empty"},
      {{"web-admin", "add", "bob", "--password", "-", "--admins", admins}, "short\n", 1,
       "the password is too short: at least 12 characters"},
      {{"web-admin", "add", "bob", "--admins", admins}, "typed long password\n", 1,
       "standard input is not a terminal"},
      {{"web-admin", "passwd", "bob", "--password", "-", "--admins", admins}, kPassword, 1,
       "there is no administrator 'bob' in " + admins},
      {{"web-admin", "remove", "bob", "--admins", admins}, "", 1, "there is no administrator 'bob'"},
      {{"web-admin", "reset-totp", "bob", "--admins", admins}, "", 1, "there is no administrator 'bob'"},
      {{"web-admin", "list", "--admins", dir / "none"}, "", 1, dir / "none" + ": there is no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = RunTovikctl(c.args, c.input);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_THAT(r.err, HasSubstr("tovikctl web-admin: " + c.err));
    // Refusals go to standard error alone, so a script that reads the output gets nothing to
    // mistake for a result.
    EXPECT_EQ(r.out, "");
  }
  // One comparison after the loop covers the whole table: if any case had changed the file, the
  // bytes would differ here.
  EXPECT_EQ(testing_support::ReadFile(admins), before);
  EXPECT_FALSE(testing_support::PathExists(dir / "none"));
}

TEST(WebAdminCommand, RefusesAFileOthersMayReadAndALink) {
  TempDir dir;
  const std::string admins = dir / "admins", link = dir / "link";
  ASSERT_EQ(RunTovikctl({"web-admin", "add", "jane", "--password", "-", "--admins", admins}, kPassword)
                .exit_code,
            0);
  ASSERT_EQ(::symlink(admins.c_str(), link.c_str()), 0);
  // The link leads to a file that the add above left in order, so the link itself is the one thing
  // to refuse.
  auto r = RunTovikctl({"web-admin", "add", "bob", "--password", "-", "--admins", link}, kPassword);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "tovikctl web-admin: " + link + ": is a symbolic link; refused\n");
  ASSERT_EQ(::chmod(admins.c_str(), 0644), 0);
  // One command that just reads and one that writes, as both have to refuse the file.
  for (const std::string sub : {"list", "remove"}) {
    std::vector<std::string> args = {"web-admin", sub, "--admins", admins};
    // The name goes at index 2, right after the subcommand. `list` must go without it, since an
    // extra name there is a usage error with status 2 and would hide the refusal under test.
    if (sub == "remove") args.insert(args.begin() + 2, "jane");
    r = RunTovikctl(args);
    EXPECT_EQ(r.exit_code, 1) << sub;
    EXPECT_EQ(r.err, "tovikctl web-admin: " + admins + ": may be read or written by others than its "
                     "owner (mode 0644); refused: make it private with chmod 600 " + admins + "\n");
  }
  // Help is given without --admins, although the subcommands insist on it.
  r = RunTovikctl({"web-admin", "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_THAT(r.out, HasSubstr("tovikctl web-admin reset-totp NAME"));
  r = RunTovikctl({"--help"});
  EXPECT_THAT(r.out, HasSubstr("web-admin list|add|passwd|remove|reset-totp ... --admins FILE"));
}

}  // namespace
}  // namespace tovik::web
