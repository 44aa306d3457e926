#include "web/server/server_program.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "web/server/http_server.h"
#include "web/server/web_app.h"

namespace tovik::web {
namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void Say(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "tovik-web: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

int RunServerProgram(const std::vector<std::string>& args, const AuthenticatorFactory& open,
                     const SessionPagesFactory& make_pages,
                     const HolderPagesFactory& make_holder_pages,
                     const HistoryPagesFactory& make_history_pages) {
  ServerSettings settings;
  std::string error;
  switch (ParseServerOptions(args, settings, error)) {
    case OptionsOutcome::kHelp:
      std::fputs(kServerUsage, stdout);
      return 0;
    case OptionsOutcome::kUsageError:
      std::fprintf(stderr, "tovik-web: %s\n%s", error.c_str(), kServerUsage);
      return kUsageError;
    case OptionsOutcome::kRun:
      break;
  }
  if (error = CheckServerSettings(settings); error.empty() && settings.admins_file.empty())
    error = "an administrators' file is needed (--admins FILE)";
  if (!error.empty()) {
    std::fprintf(stderr, "tovik-web: %s\n", error.c_str());
    return kUsageError;
  }
  std::unique_ptr<Authenticator> authenticator = open(settings, error);
  if (!authenticator) {
    Say(error);
    return kFailure;
  }

  // The signals are taken by sigwait below; every thread started from here on has
  // them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  WebApp app(settings, *authenticator, platform::SystemClock(), Say);
  HttpServer server(settings, app);
  // Made after the server, so that it goes first: its sheets' answers reach the server.
  std::unique_ptr<SessionPages> pages;
  if (make_pages) {
    pages = make_pages(settings, app, Say);
    app.SetSessionPages(pages.get());
  }
  std::unique_ptr<HolderPages> holder_pages;
  if (make_holder_pages && settings.holders) {
    holder_pages = make_holder_pages(settings, app, Say);
    app.SetHolderPages(holder_pages.get());
  }
  std::unique_ptr<HistoryPages> history_pages;
  if (make_history_pages) {
    history_pages = make_history_pages(settings, app, Say);
    app.SetHistoryPages(history_pages.get());
  }
  if (!server.Start(error)) {
    Say(error);
    return kFailure;
  }
  const bool v6 = settings.listen_address.find(':') != std::string::npos;
  Say(std::string("listening on ") + (settings.tls() ? "https://" : "http://") +
      (v6 ? "[" + settings.listen_address + "]" : settings.listen_address) + ":" +
      std::to_string(server.port()) + "/ for the site in " + settings.base_dir);
  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  Say(std::string("stopping on ") + (signal_number == SIGINT ? "SIGINT" : "SIGTERM") +
      "; open sessions are dropped");
  server.Stop();
  // Each sheet ends: one waiting on a question is answered No or Cancel and closed with
  // nothing written; one in the middle of its OK finishes writing first.
  app.sessions().Clear();
  return 0;
}

}  // namespace tovik::web
