// tovik-web's start-up checks, run as a program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
  int status;
  std::string output;
};

ProgramRun RunProgram(const std::string& args) {
  const std::string command =
      std::string(TOVIK_TEST_BUILD_DIR) + "/apps/web/tovik-web " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Program, RefusesWhatItCannotServeSafely) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"--base /tmp --admins a --listen 0.0.0.0:8025",
       2, "tovik-web: plain HTTP is served on loopback addresses only (127.0.0.0/8, ::1): give "
          "--tls-cert and --tls-key to listen on 0.0.0.0\n"},
      {"--base /tmp --admins a --listen [::]:8025", 2,
       "tovik-web: plain HTTP is served on loopback addresses only"},
      {"--admins a", 2, "tovik-web: a base directory is needed (--base DIR)\n"},
      {"--base /tmp", 2, "tovik-web: an administrators' file is needed (--admins FILE)\n"},
      {"--base /tmp --admins a --tls-cert c", 2, "tovik-web: --tls-cert and --tls-key go together\n"},
      {"--base", 2, "tovik-web: --base needs a value\nusage: tovik-web"},
      {"--help", 0, "usage: tovik-web --base DIR"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.args << "\n" << run.output;
  }
}

}  // namespace
