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

// Runs under the C locale (bytes pass as they are) unless `env` ("NAME=VALUE" entries,
// set in the child) says otherwise, for example "LC_ALL=C.UTF-8".
CommandResult RunTovikctl(const std::vector<std::string>& args, const std::string& stdin_text = {},
                          const std::vector<std::string>& env = {});

}  // namespace testing_support
