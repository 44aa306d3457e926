// tovik-web's whole run, apart from where its Authenticator comes from: the settings,
// the checks before listening, the start message, and the stop on SIGTERM or SIGINT.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "web/auth/authenticator.h"
#include "web/server/server_settings.h"
#include "web/server/session_pages.h"
#include "web/server/web_app.h"

namespace tovik::web {

// nullptr, with the reason in `error`, when the administrators' file cannot be used.
using AuthenticatorFactory =
    std::function<std::unique_ptr<Authenticator>(const ServerSettings&, std::string& error)>;

// The pages of a logged-in session (the sheet), made once the app stands.
using SessionPagesFactory =
    std::function<std::unique_ptr<SessionPages>(const ServerSettings&, WebApp&, LogSink)>;

// The account holders' page, made once the app stands (when holders may log in).
using HolderPagesFactory =
    std::function<std::unique_ptr<HolderPages>(const ServerSettings&, WebApp&, LogSink)>;

// The history's pages, made once the app stands.
using HistoryPagesFactory =
    std::function<std::unique_ptr<HistoryPages>(const ServerSettings&, WebApp&, LogSink)>;

// The exit status: 0 after a stop by signal, 1 when it could not start, 2 for a wrong
// command line or setting. Without `pages` the page after login shows the base directory.
int RunServerProgram(const std::vector<std::string>& args, const AuthenticatorFactory& open,
                     const SessionPagesFactory& pages = {},
                     const HolderPagesFactory& holder_pages = {},
                     const HistoryPagesFactory& history_pages = {});

}  // namespace tovik::web
