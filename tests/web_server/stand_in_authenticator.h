// The administrators' file as the tests see it, without a file.
#pragma once

#include <mutex>
#include <vector>

#include "web/auth/authenticator.h"

namespace web_testing {

// ann/secret logs in at once; bob/hunter2 needs the code 123456; "flood" is throttled
// for 60 seconds. Every attempt is recorded.
class StandInAuthenticator : public tovik::web::Authenticator {
 public:
  tovik::web::LoginResult LogIn(const tovik::web::LoginAttempt& attempt) override;
  std::vector<tovik::web::LoginAttempt> attempts();

 private:
  std::mutex mutex_;
  std::vector<tovik::web::LoginAttempt> attempts_;
};

}  // namespace web_testing
