// The commands of tovikctl. Each cmd_*.cpp file registers one or more commands with a
// static CommandRegistration; main() finds them by name.
#pragma once

#include <set>
#include <span>
#include <string>
#include <vector>

namespace tovik::script {}

namespace tovikctl {

// The commands are the command line over the engine: its names are used as they stand.
using namespace tovik::script;

using Args = std::vector<std::string>;

struct Command {
  std::string name;     // first word on the command line
  std::string usage;    // one line: "apply --base DIR [--create]"
  std::string summary;  // one line of what it does
  std::string help;     // the full text printed by --help
  int (*run)(const Args& args);  // args after the command name; returns the exit code
};

struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

const std::vector<Command>& AllCommands();

// One subcommand of a command ("user add"): its name and what runs it, given the
// arguments after the name.
struct Subcommand {
  const char* name;
  int (*run)(const Args& args);
};

// Runs the subcommand that args[0] names; a usage error when none or an unknown one is
// given ("a subcommand is required: list, add or remove").
int RunSubcommand(const std::string& command, const Args& args, std::span<const Subcommand> subs);
// "user set" while RunSubcommand runs that subcommand; empty otherwise.
const std::string& CommandWords();

// Small helpers for option parsing. Exit code 2 means the command line was wrong.
inline constexpr int kUsageError = 2;
bool WantsHelp(const Args& args);
int PrintHelp(const std::string& name);
int UsageError(const std::string& name, const std::string& problem);

// Takes "--flag VALUE" at args[i]; returns false (and prints) when the value is missing.
bool TakeValue(const Args& args, size_t& i, const std::string& flag, std::string& out,
               const std::string& command);

// Notes that `flag` was given; false (the usage error printed) when it was given before:
// an option given twice is a wrong command line, not the last one winning.
bool FirstTime(std::set<std::string>& given, const std::string& flag, const std::string& command);

}  // namespace tovikctl
