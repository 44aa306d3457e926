// tovikctl rule / rules, run as the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// The status is the exit code, or -1 when the program could not be started or did not exit
// normally.
struct RunResult {
  int status;
  std::string out;
};

RunResult RunTovikctl(std::vector<std::string> args) {
#ifndef TOVIKCTL_PATH
  (void)args;
  return {-1, ""};
#else
  // args is taken by value so the program path can go in front. This must happen before the
  // pointers are collected, since inserting moves the strings.
  args.insert(args.begin(), TOVIKCTL_PATH);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs these steps in the order added: standard output goes to the pipe, error output
  // is thrown away, and the unused read end is closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop would never see the end of the
  // output.
  close(fds[1]);
  std::string out;
  char buf[4096];
  // Reads to the end before waiting: a child that filled the pipe would otherwise block while the
  // parent waited for it.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  // No child exists in this case, so there is nothing to wait for.
  if (rc != 0) return {-1, ""};
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
#endif
}

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
};

class RuleCommand : public ::testing::TestWithParam<CliCase> {};

TEST_P(RuleCommand, PrintsTheResultField) {
#ifndef TOVIKCTL_PATH
  GTEST_SKIP() << "tovikctl is not built";
#endif
  RunResult run = RunTovikctl(GetParam().args);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.out, GetParam().out);
}

// A rule that fails or does not match still exits with 0 and prints its message in parentheses.
// Status 2 with no output is kept for wrong arguments and a missing base directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleCommand,
    ::testing::Values(
        CliCase{"matched", {"rule", "ab-cd", "*-*", "%2-%1"}, 0, "-ab\n"},
        CliCase{"no match", {"rule", "ab-", "*-*", "%1"}, 0, "(Test address did not match rule)\n"},
        CliCase{"trailing percent",
                {"rule", "a", "*", "x%"},
                0,
                "(Illegal character found at end of rule (%))\n"},
        CliCase{"bad switch", {"rule", "a", "*", "%G"}, 0, "(Too many switches in rule)\n"},
        CliCase{"empty address keeps the empty field", {"rule", "", "*", "x"}, 0, "\n"},
        CliCase{"CR LF printed as LF", {"rule", "one\r\ntwox", "x", "%1"}, 0, "one\ntwo\n"},
        CliCase{"lone CR kept", {"rule", "a\rbx", "x", "%1"}, 0, "a\rb\n"},
        CliCase{"too few arguments", {"rule", "a", "*"}, 2, ""},
        CliCase{"rules without base", {"rules", "a"}, 2, ""},
        CliCase{"rules without address", {"rules", "--base", "/"}, 2, ""},
        CliCase{
            "rules with missing base", {"rules", "a", "--base", "/nonexistent-tovik-dir"}, 2, ""}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "no match" becomes
      // "no_match". Names that differ only in punctuation would collide.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(RulesCommand, TestAllOverTheBaseDirectory) {
#ifndef TOVIKCTL_PATH
  GTEST_SKIP() << "tovikctl is not built";
#endif
  testing_support::TempDir base;
  testing_support::MakeDirs(base / "config");
  // Rules are tried from the top. joe@x meets the faulty second rule first and then falls through
  // to the last one, which gives "any".
  testing_support::WriteFile(base / "config/replace.dat",
                             "[Replace]\r\n*@old=%1@new\r\n*@x=bad%\r\n*=any\r\n");
  // The base option may come before or after the address, and its final slash may be left out. An
  // empty address prints an empty line and not "any".
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"rules", "joe@old", "--base", base.path()}, "joe@new\n"},
      {{"rules", "--base", base.path(), "joe@x"}, "any\n"},  // faulty rule passed over
      {{"rules", "joe@x", "--base", base.path().substr(0, base.path().size() - 1)}, "any\n"},
      {{"rules", "", "--base", base.path()}, "\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunTovikctl(c.args);
    EXPECT_EQ(run.status, 0) << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[1];
  }
  // A base directory that exists but has no rule file counts as having no rules and is not an
  // error.
  testing_support::TempDir empty;
  RunResult run = RunTovikctl({"rules", "a@b", "--base", empty.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "(Address did not meet any criteria)\n");
}

}  // namespace
