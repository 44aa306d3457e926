/*
 * Starts the tool in a child process whose standard streams are files in a temporary directory,
 * waits for it to end and reads the files back. Files, unlike pipes, cannot fill up and stall the
 * child while the parent waits.
 */
#include "tests/tovikctl/run_tovikctl.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace testing_support {

CommandResult RunTovikctl(const std::vector<std::string>& args, const std::string& stdin_text,
                          const std::vector<std::string>& env) {
  TempDir io;
  WriteFile(io / "in", stdin_text);
  CommandResult r;
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open((io / "in").c_str(), O_RDONLY);
    int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("LC_ALL", "C", 1);
    // Applied after LC_ALL=C, so an entry can override it.
    for (const auto& e : env) {
      size_t eq = e.find('=');
      ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    std::string path = TOVIKCTL_PATH;
    argv.push_back(path.data());
    // execv wants writable char pointers, hence the copy.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1; one whose execv failed gives 127.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(io / "out");
  r.err = ReadFile(io / "err");
  return r;
}

}  // namespace testing_support
