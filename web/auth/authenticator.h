// What the web server asks of the administrators' file when someone logs in. The
// server knows nothing of how passwords and second factors are kept; the file's own
// implementation (web/auth) and the tests' stand-ins answer through this.
#pragma once

#include <string>

namespace tovik::web {

struct LoginAttempt {
  std::string name;
  std::string password;
  std::string code;            // the second factor's six digits; empty when not given
  std::string client_address;  // the peer's address as text, for the limits and the log
};

struct LoginResult {
  enum class Kind {
    kLoggedIn,    // name, password and (where the account has one) code are right
    kNeedCode,    // name and password are right, the account has a second factor and
                  // no code was given: ask for it
    kRefused,     // wrong name, password or code: one message for all of them
    kThrottled,   // too many failures for the account or the address: try again later
  };
  Kind kind = Kind::kRefused;
  int retry_after_seconds = 0;  // kThrottled: when to try again
  bool account_holder = false;  // kLoggedIn: one of the site's account holders, not an
                                // administrator (his session reaches his own account only)
};

class Authenticator {
 public:
  virtual ~Authenticator() = default;
  // Checks the attempt, counts a failure against the name and the address, and takes
  // as long for a name that does not exist as for a wrong password. Safe to call from
  // several threads at once; the number of password hashes worked out at once is bounded.
  virtual LoginResult LogIn(const LoginAttempt& attempt) = 0;
};

}  // namespace tovik::web
