// tovik-web's run with the tests' stand-in for the administrators' file, so that the
// program's start message, logging and stop on a signal can be tested as a program.
#include <string>
#include <vector>

#include "tests/web_server/stand_in_authenticator.h"
#include "web/server/server_program.h"

int main(int argc, char** argv) {
  return tovik::web::RunServerProgram(
      std::vector<std::string>(argv + 1, argv + argc),
      [](const tovik::web::ServerSettings&, std::string&) {
        return std::make_unique<web_testing::StandInAuthenticator>();
      });
}
