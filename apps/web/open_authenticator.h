// The Authenticator over the administrators' file the settings name.
#pragma once

#include <memory>
#include <string>

#include "web/auth/authenticator.h"
#include "web/server/server_settings.h"

namespace tovik::web {

// nullptr, with the reason in `error`, when the file cannot be used.
std::unique_ptr<Authenticator> OpenAuthenticator(const ServerSettings& settings,
                                                 std::string& error);

}  // namespace tovik::web
