// tovik-web: the sheet in a browser. Reads its settings, listens, and runs until
// SIGTERM or SIGINT; every login, failure and logout is logged on stderr.
#include <string>
#include <vector>

#include "apps/web/open_authenticator.h"
#include "web/server/server_program.h"

int main(int argc, char** argv) {
  return tovik::web::RunServerProgram(std::vector<std::string>(argv + 1, argv + argc),
                                      tovik::web::OpenAuthenticator);
}
