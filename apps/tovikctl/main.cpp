// tovikctl: the command line over the same modules the windows use.
#include <iostream>

#include "apps/tovikctl/command.h"
#include "admin/script/locale_text.h"

namespace {

void PrintOverview(std::ostream& out) {
  out << "usage: tovikctl COMMAND [ARGS]...\n\ncommands:\n";
  for (const auto& c : tovikctl::AllCommands())
    out << "  " << c.usage << "\n      " << c.summary << "\n";
  out << "\nEvery command that writes records its change in DIR/History/ ('tovikctl history',\n"
         "'tovikctl revert'); --no-history leaves one command out.\n"
         "\n'tovikctl COMMAND --help' describes one command.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Command-line text and what is printed back are in the locale's character set.
  tovikctl::UseLocaleCharacterSet();
  if (argc < 2) {
    PrintOverview(std::cerr);
    return tovikctl::kUsageError;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintOverview(std::cout);
    return 0;
  }
  tovikctl::Args args(argv + 2, argv + argc);
  for (const auto& c : tovikctl::AllCommands()) {
    if (c.name != name) continue;
    if (tovikctl::WantsHelp(args)) return tovikctl::PrintHelp(name);
    return c.run(args);
  }
  std::cerr << "tovikctl: unknown command '" << name << "'\n";
  PrintOverview(std::cerr);
  return tovikctl::kUsageError;
}
