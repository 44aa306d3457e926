/*
 * Gives the fault tests a site on disk, ways to run tovikctl on it under faults, and the means to
 * judge what is left. A site is written below a base path, captured as a map from relative path to
 * bytes, put through a run in a child process and captured again; the comparison lists paths that
 * match neither of two reference captures. Apart from the timed kill, faults reach the child
 * through its environment, so the test process's own writes are unaffected. Base paths are joined
 * by plain concatenation and must end with a slash.
 */
#include "tests/faults/fault_site.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace faults {
namespace {

using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Directories are recorded with a trailing slash and empty bytes, so an empty directory still
// counts in a comparison and cannot be confused with an empty file.
void Walk(const std::string& base, const std::string& rel, Tree& out) {
  DIR* d = opendir((base + rel).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // History/ is the record of the change, not the change: tests/history checks it.
    if (rel.empty() && name == "History") continue;
    std::string path = rel + name;
    struct stat st;
    // lstat does not follow links, so a link to a directory is never descended into; an entry that
    // vanished since readdir is skipped.
    if (lstat((base + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      out[path + "/"] = "";
      Walk(base, path + "/", out);
    } else {
      out[path] = ReadFile(base + path);
    }
  }
  closedir(d);
}

}  // namespace

void BuildSite(const std::string& base) {
  // ANN's mailbox is made at OK, with its welcome message.
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs", "Users/BOB"})
    MakeDirs(base + d);
  WriteFile(base + "Config/users.dat",
            "EMailName1=ann\r\nFullName1=Ann Smith\r\nDirectory1=ANN\r\nPassword1=0123\r\n"
            "Enabled1=Yes\r\nEMailName2=Bob\r\nDirectory2=BOB\r\n");
  // An apply merges this into users.dat and removes it, as it does Subscrbe.dat into AUTOCC.DAT;
  // the tests check that neither input disappears before its target is written.
  WriteFile(base + "Users/ANN.upd", "ACCOUNT=ANN\r\nFORWARD=YES\r\nFORWARDTO=ann@home\r\n");
  WriteFile(base + "Config/ALIAS.DAT", "Alias3=ann\r\nAliasMap3=sales\r\n");
  WriteFile(base + "Config/AUTOCC.DAT", "Originator7=list\r\nMailList7=y\r\nRecipient7=bob\r\n");
  WriteFile(base + "Config/Subscrbe.dat", "list=+ann\r\n");
  WriteFile(base + "Config/PARSE.DAT", "From=FROM:\r\nto=TO:\r\n");
  WriteFile(base + "Config/SCHEDULE.DAT", "[Timers]\nProcessLocal=5\nProcessRemote=30\n");
  // SafeFileTTL given: without it the sheet writes 0, which its reader then raises to 1,
  // so that a second apply would differ from the first whatever happened in between.
  WriteFile(base + "Config/TOVIK.DAT",
            "primarydomain=  example.org  \r\nLogToFile=Yes\r\nSafeFileTTL=1\r\n");
  // The 3000 rules bring this file to 42791 bytes, by far the largest of the site.
  std::string rules = "[Replace]\r\n";
  for (int i = 0; i < 3000; ++i)
    rules += "rule" + std::to_string(i) + "=x" + std::to_string(i) + "\n";
  WriteFile(base + "Config/REPLACE.DAT", rules);
}

void BuildLargerSite(const std::string& base, int accounts) {
  BuildSite(base);
  std::string users = ReadFile(base + "Config/users.dat");
  std::string rules = ReadFile(base + "Config/REPLACE.DAT");
  for (int i = 0; i < accounts; ++i) {
    // Numbers 1 and 2 belong to ann and Bob, so account 0 becomes EMailName3=user0 with
    // Directory3=U0.
    std::string n = std::to_string(i + 3), dir = "U" + std::to_string(i);
    users +=
        "EMailName" + n + "=user" + std::to_string(i) + "\r\nDirectory" + n + "=" + dir + "\r\n";
    MakeDirs(base + "Users/" + dir);
    if (i % 10 == 0)
      WriteFile(base + "Users/" + dir + ".upd",
                "ACCOUNT=user" + std::to_string(i) + "\r\nNOTIFY=YES\r\n");
    rules += "more" + std::to_string(i) + "=y\n";
  }
  WriteFile(base + "Config/users.dat", users);
  WriteFile(base + "Config/REPLACE.DAT", rules);
}

Tree Snapshot(const std::string& base) {
  Tree out;
  Walk(base, "", out);
  return out;
}

// Absence is a state like any other: a merged input that is in `old` but not in `new_tree` may be
// unchanged or gone, but not altered. Passing the same tree twice gives a plain difference.
std::vector<std::string> NeitherOldNorNew(const Tree& now, const Tree& old, const Tree& new_tree) {
  std::vector<std::string> out;
  auto same = [](const Tree& t, const std::string& path, const std::string* bytes) {
    auto it = t.find(path);
    return bytes ? it != t.end() && it->second == *bytes : it == t.end();
  };
  std::vector<std::string> paths;
  // Paths come from all three trees, so a file missing from `now` is noticed too.
  for (const auto* t : {&now, &old, &new_tree})
    for (const auto& [path, bytes] : *t) paths.push_back(path);
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  for (const auto& path : paths) {
    auto it = now.find(path);
    const std::string* bytes = it == now.end() ? nullptr : &it->second;
    if (!same(old, path, bytes) && !same(new_tree, path, bytes)) out.push_back(path);
  }
  return out;
}

std::vector<std::string> WithoutTemporaries(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) {
    // A temporary file, a temporary directory or a file in one.
    bool temporary = false;
    // Each path component is tested by itself; the slash ending a directory's path yields no empty
    // last component.
    size_t begin = 0;
    while (begin < p.size()) {
      size_t end = p.find('/', begin);
      if (end == std::string::npos) end = p.size();
      if (platform::IsTemporaryFileName(p.substr(begin, end - begin))) temporary = true;
      begin = end + 1;
    }
    if (!temporary) out.push_back(p);
  }
  return out;
}

std::vector<std::string> With(std::vector<std::string> args, const std::string& base) {
  args.push_back("--base");
  args.push_back(base);
  return args;
}

// Each `env` entry is a whole "NAME=value" string, set in the child alone. Death by a signal gives
// exit_code -1, and `killed` is set only for SIGKILL.
RunResult RunTovikctl(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  TempDir io;
  pid_t pid = fork();
  if (pid == 0) {
    int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    setenv("LD_PRELOAD", FAULT_SHIM_PATH, 1);
    // A sanitizer build of tovikctl must accept a library loaded ahead of its runtime.
    std::string asan = "verify_asan_link_order=0";
    if (const char* given = getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    // putenv keeps the pointer instead of copying, so the strings must live until execv.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string path = TOVIKCTL_PATH;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Reached only if execv fails; _exit avoids running the test process's exit handlers or
    // flushing its copied stdio buffers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(io / "err");
  return r;
}

// Runs without the shim and discards stderr, so `err` is not filled in. The delay counts from the
// fork and includes the program's start.
RunResult RunAndKillAfter(const std::vector<std::string>& args, long delay_us) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    std::string path = TOVIKCTL_PATH;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  usleep(static_cast<useconds_t>(delay_us));
  // A child that has already ended keeps its pid until waitpid, so this signal cannot hit another
  // process, and the status still shows the normal exit.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Really applies the changes to `base`, so it needs a freshly built site. The shim logs one line
// per step, making the line count the highest useful TOVIK_FAULT_KILL_AT for such a run.
int CountSteps(const std::string& base) {
  TempDir log;
  RunTovikctl({"apply", "--base", base}, {"TOVIK_FAULT_LOG=" + log / "steps"});
  std::string text = ReadFile(log / "steps");
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace faults
