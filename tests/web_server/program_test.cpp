// tovik-web's start-up checks, run as a program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/web_server/http_client.h"

namespace {

// The status is the exit code, or -1 when the program did not exit by itself, for instance because
// a signal ended it.
struct ProgramRun {
  int status;
  std::string output;
};

// The call returns only when the program has ended, so it suits arguments that make it stop at
// once. The shell splits the arguments at spaces.
ProgramRun RunProgram(const std::string& args) {
  // popen reads standard output only; 2>&1 adds the error messages to it.
  const std::string command =
      std::string(TOVIK_TEST_BUILD_DIR) + "/apps/web/tovik-web " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The pipe is read to its end first, so the program cannot block on a full pipe while pclose
  // waits for it.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Exit status 2 means the arguments or settings are wrong, 1 that they are fine but the
// administrators' file cannot be used, and 0 that help was asked for.
TEST(Program, RefusesWhatItCannotServeSafely) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  } cases[] = {
      {"--base /tmp --admins a --listen 0.0.0.0:8025", 2,
       "tovik-web: plain HTTP is served on loopback addresses only (127.0.0.0/8, ::1): give "
       "--tls-cert and --tls-key to listen on 0.0.0.0\n"},
      {"--base /tmp --admins a --listen [::]:8025", 2,
       "tovik-web: plain HTTP is served on loopback addresses only"},
      {"--admins a", 2, "tovik-web: a base directory is needed (--base DIR)\n"},
      {"--base /tmp", 2, "tovik-web: an administrators' file is needed (--admins FILE)\n"},
      {"--base /tmp --admins a --tls-cert c", 2,
       "tovik-web: --tls-cert and --tls-key go together\n"},
      {"--base", 2, "tovik-web: --base needs a value\nusage: tovik-web"},
      {"--help", 0, "usage: tovik-web --base DIR"},
      {"--base /tmp --admins /nonexistent/admins", 1,
       "tovik-web: cannot use the administrators' file /nonexistent/admins"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    // rfind with position 0 matches only at the very start, so a message in the table may be just
    // the beginning of the output.
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.args << "\n" << run.output;
  }
}

// The program with the stand-in administrators' file, its stderr read through a pipe.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& args) {
    // exec makes the shell replace itself with the program. Without it pid_ could be the shell's,
    // and the signals would not reach the program.
    const std::string command = std::string("exec ") + TOVIK_TEST_BUILD_DIR +
                                "/tests/web_server/tovik-web-stand-in " + args;
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // Only standard error goes into the pipe; the start-up line and the log are both read from
      // there.
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      // _exit leaves without running the exit handlers or flushing the buffers copied from the
      // test process.
      _exit(127);
    }
    // The parent has to close its writing end, or ReadLine would never see the end of the stream
    // after the program has gone.
    close(fds[1]);
    stderr_ = fdopen(fds[0], "r");
  }
  ~RunningProgram() {
    // A program that Stop has already waited for must not be signalled again, as its process
    // number may be in use elsewhere. Otherwise it is killed and waited for, so that none is left
    // behind when a test fails early.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stderr_) fclose(stderr_);
  }
  // Waits for a line and returns it with its newline, or an empty string at the end of the stream.
  std::string ReadLine() {
    char line[1024];
    return fgets(line, sizeof line, stderr_) ? line : "";
  }
  // Sends the signal and waits for the exit (at most 5 s); the exit status, -1 if none.
  int Stop(int signal_number) {
    // Signal 0 sends nothing, so Stop(0) only waits for a program that ends by itself.
    kill(pid_, signal_number);
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // 128 stands for an end by a signal, which keeps it apart from -1 for still running.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  // Stays negative until the exit has been collected; the destructor goes by this.
  int status_ = -1;
  FILE* stderr_ = nullptr;
};

TEST(Program, SaysWhereItListensLogsAndStopsOnASignal) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
    // real number is read from the start-up line.
    RunningProgram program("--base /srv/site --admins stand-in --listen 127.0.0.1:0");
    const std::string start = program.ReadLine();
    const std::string prefix = "tovik-web: listening on http://127.0.0.1:";
    ASSERT_EQ(start.rfind(prefix, 0), 0u) << start;
    // stoi stops at the first character that is not a digit, so "41234/ for the site" gives 41234.
    const unsigned short port = static_cast<unsigned short>(std::stoi(start.substr(prefix.size())));
    EXPECT_NE(start.find("/ for the site in /srv/site/\n"), std::string::npos) << start;

    web_testing::HttpClient client(port);
    auto form = client.Exchange(web_testing::BuildRequest("GET", "/login"));
    ASSERT_TRUE(form);
    web_testing::HttpClient login(port);
    auto done = login.Exchange(web_testing::BuildRequest(
        "POST", "/login", {"Cookie: tovik_login=" + form->Cookie("tovik_login")},
        "login_token=" + web_testing::FormValue(form->body, "login_token") +
            "&user=ann&password=wrong"));
    ASSERT_TRUE(done);
    // This is the very next line after the start-up message, so fetching the form logged nothing.
    EXPECT_EQ(program.ReadLine(), "tovik-web: login failed: ann from 127.0.0.1\n");

    EXPECT_EQ(program.Stop(signal_number), 0);
    // What the program wrote before it ended is still in the pipe and can be read after Stop.
    EXPECT_EQ(program.ReadLine(), std::string("tovik-web: stopping on ") +
                                      (signal_number == SIGINT ? "SIGINT" : "SIGTERM") +
                                      "; open sessions are dropped\n");
    // The first client kept its connection open throughout, so this checks that stopping does not
    // leave it hanging.
    EXPECT_TRUE(client.ClosedWithin(1000));
  }
}

TEST(Program, ABusyAddressIsAFailureToStart) {
  RunningProgram first("--base /srv/site --admins stand-in --listen 127.0.0.1:0");
  const std::string start = first.ReadLine();
  const size_t at = start.find("127.0.0.1:");
  const std::string address = start.substr(at, start.find("/ for") - at);
  RunningProgram second("--base /srv/site --admins stand-in --listen " + address);
  // The reason after the colon is not compared.
  EXPECT_EQ(second.ReadLine().rfind("tovik-web: cannot listen on " + address + ": ", 0), 0u);
  EXPECT_EQ(second.Stop(0), 1);  // already ended
  EXPECT_EQ(first.Stop(SIGTERM), 0);
}

}  // namespace
