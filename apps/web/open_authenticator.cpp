#include "apps/web/open_authenticator.h"

namespace tovik::web {

// The administrators' file is read by web/auth, which this build does not have yet:
// without it nobody could log in, so the server does not start.
std::unique_ptr<Authenticator> OpenAuthenticator(const ServerSettings& settings,
                                                 std::string& error) {
  error = "cannot use the administrators' file " + settings.admins_file +
          ": this build has no reader for it";
  return nullptr;
}

}  // namespace tovik::web
