/*
 * Answers logins from a few fixed names and records each attempt, so tests can check what the
 * server passed on. LogIn records first and decides afterwards, so refused and throttled attempts
 * are in the list too.
 */
#include "tests/web_server/stand_in_authenticator.h"

namespace web_testing {

using tovik::web::LoginAttempt;
using tovik::web::LoginResult;

LoginResult StandInAuthenticator::LogIn(const LoginAttempt& attempt) {
  {
    // The server and the test may be on different threads, so the list is touched only under the
    // lock.
    std::lock_guard lock(mutex_);
    attempts_.push_back(attempt);
  }
  LoginResult result;
  if (attempt.name == "flood") {
    result.kind = LoginResult::Kind::kThrottled;
    result.retry_after_seconds = 60;
  } else if (attempt.name == "ann" && attempt.password == "secret") {
    result.kind = LoginResult::Kind::kLoggedIn;
  } else if (attempt.name == "bob" && attempt.password == "hunter2") {
    // An empty code means the first step, so bob is asked for one.
    result.kind = attempt.code.empty()       ? LoginResult::Kind::kNeedCode
                  : attempt.code == "123456" ? LoginResult::Kind::kLoggedIn
                                             : LoginResult::Kind::kRefused;
  }
  return result;
}

std::vector<LoginAttempt> StandInAuthenticator::attempts() {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, which later logins do not change.
  return attempts_;
}

}  // namespace web_testing
