// Runs the built tovikctl and captures what it printed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

CommandResult RunTovikctl(const std::vector<std::string>& args, const std::string& stdin_text = {});

}  // namespace testing_support
