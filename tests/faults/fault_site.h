// A small site whose every file `tovikctl apply` rewrites, merges or creates, what a
// tree holds, and tovikctl run with faults given to its file writes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace faults {

// Config files in forms the sheet rewrites, an update file and Subscrbe.dat to merge,
// files the sheet creates, a mailbox to make with its welcome message.
void BuildSite(const std::string& base);
// The same with `accounts` more accounts (each with its mailbox, every tenth with an
// update file) and as many more replacement rules, so that an apply takes a while.
void BuildLargerSite(const std::string& base, int accounts);

// Every regular file below `base` (relative path -> bytes); directories as "path/".
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const std::string& base);

// Paths in `now` that are in neither `old` nor `new_tree` with the same bytes, and
// paths missing from `now` that both have; empty when every entry is old or new.
std::vector<std::string> NeitherOldNorNew(const Tree& now, const Tree& old, const Tree& new_tree);
// Of those, the ones that are not this program's temporary files.
std::vector<std::string> WithoutTemporaries(const std::vector<std::string>& paths);

struct RunResult {
  bool killed = false;  // ended by SIGKILL
  int exit_code = -1;
  std::string err;
};
// `args` followed by "--base BASE".
std::vector<std::string> With(std::vector<std::string> args, const std::string& base);

// tovikctl with `args` and the fault library preloaded with `env` ("NAME=value").
RunResult RunTovikctl(const std::vector<std::string>& args, const std::vector<std::string>& env);

// tovikctl with `args`, killed after `delay_us` microseconds unless it ended before.
RunResult RunAndKillAfter(const std::vector<std::string>& args, long delay_us);

// How many writing steps an apply of a copy of the site takes.
int CountSteps(const std::string& base);

}  // namespace faults
