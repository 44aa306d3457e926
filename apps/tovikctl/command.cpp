/*
 * Keeps the table of commands and the helpers with which they read their arguments and report
 * mistakes. Static CommandRegistration objects fill the table before it is searched by name for
 * help and usage lines. RunSubcommand notes the words of the chosen subcommand and then calls it
 * with the remaining arguments. The parsing helpers print the problem themselves and return false,
 * so the caller only has to return kUsageError.
 */
#include "apps/tovikctl/command.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace tovikctl {
namespace {

std::vector<Command>& Registry() {
  // Built on first use, since registrations in other files may run before this file's own statics
  // are initialized.
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  auto& all = Registry();
  all.push_back(std::move(command));
  // Sorting after each addition makes the order independent of the order in which files are
  // initialized.
  std::sort(all.begin(), all.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
}

const std::vector<Command>& AllCommands() { return Registry(); }

bool WantsHelp(const Args& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; });
}

int PrintHelp(const std::string& name) {
  for (const auto& c : AllCommands()) {
    if (c.name != name) continue;
    std::cout << "usage: tovikctl " << c.usage << "\n\n" << c.summary << "\n";
    if (!c.help.empty()) std::cout << "\n" << c.help << (c.help.back() == '\n' ? "" : "\n");
    return 0;
  }
  return kUsageError;
}

int UsageError(const std::string& name, const std::string& problem) {
  std::cerr << "tovikctl " << name << ": " << problem << "\n";
  for (const auto& c : AllCommands())
    if (c.name == name) std::cerr << "usage: tovikctl " << c.usage << "\n";
  return kUsageError;
}

namespace {
std::string command_words;  // the command and subcommand running, for the history
}  // namespace

const std::string& CommandWords() { return command_words; }

int RunSubcommand(const std::string& command, const Args& args, std::span<const Subcommand> subs) {
  if (args.empty()) {
    std::string names;
    // Three names join as "list, add or remove"; a single one gets no separator.
    for (size_t i = 0; i < subs.size(); ++i)
      names += std::string(i == 0 ? "" : i + 1 == subs.size() ? " or " : ", ") + subs[i].name;
    return UsageError(command, "a subcommand is required: " + names);
  }
  for (const auto& sub : subs)
    if (args[0] == sub.name) {
      command_words = command + " " + sub.name;
      return sub.run(Args(args.begin() + 1, args.end()));
    }
  return UsageError(command, "unknown subcommand '" + args[0] + "'");
}

bool TakeValue(const Args& args, size_t& i, const std::string& flag, std::string& out,
               const std::string& command) {
  if (i + 1 >= args.size()) {
    UsageError(command, flag + " needs a value");
    return false;
  }
  // Leaves i on the value, so the caller's own ++i reaches the next argument.
  out = args[++i];
  return true;
}

bool FirstTime(std::set<std::string>& given, const std::string& flag, const std::string& command) {
  if (given.insert(flag).second) return true;
  UsageError(command, flag + " is given twice");
  return false;
}

}  // namespace tovikctl
