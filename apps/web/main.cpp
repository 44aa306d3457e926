// tovik-web: the sheet in a browser. Reads its settings, listens, and runs until
// SIGTERM or SIGINT; every login, failure, logout and OK is logged on stderr. With
// holders = yes, account holders log in to their own "My account" page.
#include <memory>
#include <string>
#include <vector>

#include "apps/web/open_authenticator.h"
#include "web/history/history_host.h"
#include "web/holders/holder_host.h"
#include "web/server/server_program.h"
#include "web/sheet/sheet_host.h"

int main(int argc, char** argv) {
  using namespace tovik::web;
  return RunServerProgram(
      std::vector<std::string>(argv + 1, argv + argc), OpenAuthenticator,
      [](const ServerSettings& settings, WebApp& app, LogSink log) {
        return std::make_unique<SheetHost>(settings, app.sessions(), std::move(log));
      },
      [](const ServerSettings& settings, WebApp& app, LogSink log) {
        return std::make_unique<HolderHost>(settings, app.sessions(), std::move(log));
      },
      [](const ServerSettings& settings, WebApp&, LogSink log) {
        return std::make_unique<HistoryHost>(settings, std::move(log));
      });
}
