// Logging in against the administrators' file: passwords, second factors taken once (a
// restart included), the required second factor, the limits as the server sees them,
// the bound on hashes at once, and what is logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "tests/support/temp_dir.h"
#include "web/auth/admin_store.h"
#include "web/auth/base32.h"
#include "web/auth/file_authenticator.h"
#include "web/auth/password_hash.h"
#include "web/auth/totp.h"

namespace tovik::web {
namespace {

using Kind = LoginResult::Kind;
using testing::HasSubstr;
using testing::Not;
using testing_support::TempDir;

// Time stands still until a test moves it, so codes and lock-outs can be worked out exactly. The
// field has no lock: the tests change it only while no login is running.
class TestClock : public platform::Clock {
 public:
  std::int64_t Now() override { return now; }
  int Random() override { return 0; }
  std::int64_t now = 1'700'000'000;
};

// Stand-in hashes: "$argon2id$test$" and the password, checked by comparison.
const std::string kTestHash = std::string(kPasswordHashPrefix) + "test$";
// Keeps the tests quick and lets them read the expected password straight from the stored hash.
bool TestVerify(const std::string& hash, const std::string& password) {
  return hash == kTestHash + password;
}

// Made anew for each run of the program, so the codes differ between runs and no test may count on
// a fixed one.
const std::string kSecret = NewTotpSecret();

// Each test gets a fresh directory, administrators' file, clock and log. The authenticators are
// locals of the tests and hold pointers into the fixture, so they are gone before it is.
class FileAuthenticatorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // jane has no second factor and otto has one; both start at step 0, which means that no code
    // has been taken yet.
    ASSERT_TRUE(WriteAdminFile(path_, {{"jane", kTestHash + "jane-password", "", 0},
                                       {"otto", kTestHash + "otto-password", kSecret, 0}},
                               error))
        << error;
  }

  // A starting point the tests change before they build an authenticator from it. The clock and
  // the log function refer to this fixture. The log is guarded by a mutex because some tests log
  // in from several threads.
  FileAuthenticatorOptions Options() {
    FileAuthenticatorOptions o;
    o.admins_path = path_;
    o.clock = &clock_;
    o.log = [this](const std::string& line) {
      std::lock_guard lock(log_mutex_);
      log_ += line + "\n";
    };
    o.verify = &TestVerify;
    return o;
  }

  // The code an app would show, moved by whole steps: -1 is the code before the current one, +1
  // the one after.
  std::string Code(std::int64_t offset_steps = 0) {
    return HotpCode(*Base32Decode(kSecret), TotpStep(clock_.now) + offset_steps);
  }

  // An empty code means that none was sent. Tests that go near the limits pass their own
  // addresses, since failures are counted by address as well as by account.
  LoginResult LogIn(FileAuthenticator& auth, const std::string& name, const std::string& password,
                    const std::string& code = {}, const std::string& address = "192.0.2.7") {
    return auth.LogIn({name, password, code, address});
  }

  TempDir dir_;
  std::string path_ = dir_ / "admins";
  TestClock clock_;
  std::mutex log_mutex_;
  std::string log_;
};

TEST_F(FileAuthenticatorTest, RealArgon2idHashesAndOneMessageForNameAndPassword) {
  auto hash = HashPassword("correct horse battery");
  ASSERT_TRUE(hash);
  EXPECT_THAT(*hash, testing::StartsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
  std::string error;
  ASSERT_TRUE(WriteAdminFile(path_, {{"jane", *hash, "", 0}}, error)) << error;
  FileAuthenticatorOptions o = Options();
  // With no function given, the login does the real argon2id check. TestVerify would only compare
  // text and refuse even the right password here.
  o.verify = nullptr;
  FileAuthenticator auth(o);
  EXPECT_EQ(LogIn(auth, "jane", "correct horse battery").kind, Kind::kLoggedIn);
  EXPECT_EQ(LogIn(auth, "jane", "correct horse batterY").kind, Kind::kRefused);
  EXPECT_EQ(LogIn(auth, "nobody", "correct horse battery").kind, Kind::kRefused);
}

TEST_F(FileAuthenticatorTest, ANameThatDoesNotExistCostsOneHashAsAWrongPasswordDoes) {
  std::vector<std::string> hashes;
  FileAuthenticatorOptions o = Options();
  // Records every hash that is checked; the two logins run one after the other, so the vector
  // needs no lock.
  o.verify = [&](const std::string& hash, const std::string& password) {
    hashes.push_back(hash);
    return TestVerify(hash, password);
  };
  FileAuthenticator auth(o);
  EXPECT_EQ(LogIn(auth, "jane", "wrong").kind, Kind::kRefused);
  EXPECT_EQ(LogIn(auth, "nobody", "jane-password").kind, Kind::kRefused);
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0], kTestHash + "jane-password");
  // For an unknown name some hash is still checked, so the time taken does not tell whether the
  // name exists. The caller gets kRefused both times; only the log tells the cases apart.
  EXPECT_THAT(hashes[1], testing::StartsWith(kPasswordHashPrefix));
  EXPECT_THAT(log_, HasSubstr("'jane' from '192.0.2.7': failed: wrong password"));
  EXPECT_THAT(log_, HasSubstr("'nobody' from '192.0.2.7': failed: no such administrator"));
}

TEST_F(FileAuthenticatorTest, ACodeIsAskedForTakenOnceAndStaysTakenAfterARestart) {
  const std::string code = Code();
  {
    FileAuthenticator auth(Options());
    EXPECT_EQ(LogIn(auth, "otto", "otto-password").kind, Kind::kNeedCode);
    // The code is right but the password is not. The code must not be used up by this, as the
    // login further down still takes it.
    EXPECT_EQ(LogIn(auth, "otto", "wrong", code).kind, Kind::kRefused);
    // 000001 steps in when the real code happens to be 000000, so the code sent is not the current
    // one.
    EXPECT_EQ(LogIn(auth, "otto", "otto-password", code == "000000" ? "000001" : "000000").kind,
              Kind::kRefused);
    EXPECT_EQ(LogIn(auth, "otto", "otto-password", code).kind, Kind::kLoggedIn);
    EXPECT_EQ(LogIn(auth, "otto", "otto-password", code).kind, Kind::kRefused);
  }
  std::vector<AdminRecord> admins;
  std::string error;
  ASSERT_EQ(ReadAdminFile(path_, admins, error), AdminFileRead::kRead) << error;
  // The taken step is written to the file, which is how it outlives the authenticator. The clock
  // stands at 1,700,000,000, so with steps of 30 seconds this is step 56,666,666.
  EXPECT_EQ(admins[1].last_step, TotpStep(clock_.now));
  // Storing the step rewrites the record; the secret has to come through unchanged.
  EXPECT_EQ(admins[1].totp_secret, kSecret);

  // A second authenticator on the same file stands for the restart. Call the stored step S: the
  // code of S is refused, and so is that of S-1, though it is within the allowed drift, because it
  // is not later than S.
  FileAuthenticator restarted(Options());
  EXPECT_EQ(LogIn(restarted, "otto", "otto-password", code).kind, Kind::kRefused);
  EXPECT_EQ(LogIn(restarted, "otto", "otto-password", Code(-1)).kind, Kind::kRefused);
  // The app's clock a step ahead: its code is taken once too.
  EXPECT_EQ(LogIn(restarted, "otto", "otto-password", Code(+1)).kind, Kind::kLoggedIn);
  // The login above took the code of S+1. Now the clock reaches S+1, so the current code is that
  // same one and is refused; one step later S+2 is new and is taken.
  clock_.now += kTotpStepSeconds;
  EXPECT_EQ(LogIn(restarted, "otto", "otto-password", Code()).kind, Kind::kRefused);
  clock_.now += kTotpStepSeconds;
  EXPECT_EQ(LogIn(restarted, "otto", "otto-password", Code()).kind, Kind::kLoggedIn);
  EXPECT_THAT(log_, HasSubstr("'otto' from '192.0.2.7': password right, code asked"));
  EXPECT_THAT(log_, HasSubstr("'otto' from '192.0.2.7': failed: wrong code"));
  EXPECT_THAT(log_, HasSubstr("'otto' from '192.0.2.7': failed: code used already"));
  EXPECT_THAT(log_, HasSubstr("'otto' from '192.0.2.7': logged in with a code"));
}

TEST_F(FileAuthenticatorTest, OneCodeSentManyTimesAtOnceLetsOneLoginIn) {
  FileAuthenticatorOptions o = Options();
  // As many hashes as threads, so none is turned away for want of a free one, and the eight meet
  // at the check of the code. Finding the step unused and storing it must be one action, or two
  // logins could both succeed.
  o.concurrent_hashes = 8;
  FileAuthenticator auth(o);
  const std::string code = Code();
  std::atomic<int> logged_in = 0, refused = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      Kind kind = LogIn(auth, "otto", "otto-password", code, "192.0.2." + std::to_string(i)).kind;
      // Whatever is not a login counts as refused here, a throttled one included: seven failures
      // are more than the five that lock an account.
      ++(kind == Kind::kLoggedIn ? logged_in : refused);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(logged_in, 1);
  EXPECT_EQ(refused, 7);
}

TEST_F(FileAuthenticatorTest, ARequiredSecondFactorRefusesAnAccountWithoutOne) {
  FileAuthenticatorOptions o = Options();
  o.require_second_factor = true;
  FileAuthenticator auth(o);
  // The password is right; it is the missing second factor that keeps jane out, and the caller
  // sees the same kRefused as for a wrong password.
  EXPECT_EQ(LogIn(auth, "jane", "jane-password").kind, Kind::kRefused);
  EXPECT_THAT(log_, HasSubstr("'jane' from '192.0.2.7': refused: a second factor is required and "
                              "jane has none"));
  EXPECT_EQ(LogIn(auth, "otto", "otto-password").kind, Kind::kNeedCode);
  EXPECT_EQ(LogIn(auth, "otto", "otto-password", Code()).kind, Kind::kLoggedIn);
}

TEST_F(FileAuthenticatorTest, FailuresThrottleTheAccountAndTheAddressWithRetryAfter) {
  FileAuthenticator auth(Options());
  // Each guess comes from another address, so no address gets beyond one failure and only the
  // account is locked.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(LogIn(auth, "jane", "guess", {}, "198.51.100." + std::to_string(i)).kind, Kind::kRefused);
  // The right password is not even tried now, from any address.
  LoginResult r = LogIn(auth, "jane", "jane-password", {}, "203.0.113.1");
  EXPECT_EQ(r.kind, Kind::kThrottled);
  EXPECT_EQ(r.retry_after_seconds, 15 * 60);
  EXPECT_THAT(log_, HasSubstr("account 'jane' locked out for 900 s after 5 failures"));
  EXPECT_THAT(log_, HasSubstr("'jane' from '203.0.113.1': throttled: too many failures for the "
                              "account, retry after 900 s"));
  // The same address still gets through for otto, so the wait above belonged to jane's account and
  // not to the address.
  EXPECT_EQ(LogIn(auth, "otto", "otto-password", {}, "203.0.113.1").kind, Kind::kNeedCode);
  // 10 of the 15 minutes have passed, so 5 remain; once those are over the right password works
  // again.
  clock_.now += 10 * 60;
  EXPECT_EQ(LogIn(auth, "jane", "jane-password").retry_after_seconds, 5 * 60);
  clock_.now += 5 * 60;
  EXPECT_EQ(LogIn(auth, "jane", "jane-password").kind, Kind::kLoggedIn);

  // One address guessing names: the address is held up, for every name.
  for (int i = 0; i < 5; ++i) LogIn(auth, "name" + std::to_string(i), "guess", {}, "192.0.2.99");
  r = LogIn(auth, "jane", "jane-password", {}, "192.0.2.99");
  EXPECT_EQ(r.kind, Kind::kThrottled);
  EXPECT_EQ(r.retry_after_seconds, 15 * 60);
  EXPECT_EQ(LogIn(auth, "jane", "jane-password", {}, "192.0.2.100").kind, Kind::kLoggedIn);
  // Hit again after the lock-out: twice as long.
  clock_.now += 15 * 60;
  for (int i = 0; i < 5; ++i) LogIn(auth, "other" + std::to_string(i), "guess", {}, "192.0.2.99");
  // The address remembers its earlier lock-out after it has ended, so five more failures give 30
  // minutes instead of 15.
  EXPECT_EQ(LogIn(auth, "jane", "jane-password", {}, "192.0.2.99").retry_after_seconds, 30 * 60);
}

TEST_F(FileAuthenticatorTest, TheLogNamesWhoAndWhereButNeverAPasswordOrCode) {
  FileAuthenticator auth(Options());
  const std::string code = Code();
  LogIn(auth, "otto", "otto-password", code);
  LogIn(auth, "otto", "otto-password", code);
  LogIn(auth, "jane", "jane-password");
  // The name holds a line break and the address an escape character. Written raw, the first could
  // start a log line of its own and the second could steer a terminal; the log must show them as
  // \x0a and \x1b.
  LogIn(auth, "jane\n2024 forged line", "hunter2-secret", {}, "::1\x1b[31m");
  EXPECT_THAT(log_, Not(HasSubstr("otto-password")));
  EXPECT_THAT(log_, Not(HasSubstr("jane-password")));
  EXPECT_THAT(log_, Not(HasSubstr("hunter2")));
  EXPECT_THAT(log_, Not(HasSubstr(code)));
  EXPECT_THAT(log_, Not(HasSubstr(kSecret)));
  // The line end matters: without it, "logged in with a code" would match too.
  EXPECT_THAT(log_, HasSubstr("'jane' from '192.0.2.7': logged in\n"));
  EXPECT_THAT(log_, HasSubstr("'jane\\x0a2024 forged line' from '::1\\x1b[31m': failed: no such "
                              "administrator\n"));
}

TEST_F(FileAuthenticatorTest, AFileOthersMayReadLetsNobodyInAndSaysWhy) {
  FileAuthenticator auth(Options());
  // The mode changes after the authenticator was built, so the file has to be checked at the login
  // and not just at the start. The caller learns nothing of the reason, which goes to the log.
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  EXPECT_EQ(LogIn(auth, "jane", "jane-password").kind, Kind::kRefused);
  EXPECT_THAT(log_, HasSubstr("refused: the administrators' file cannot be used: " + path_ +
                              ": may be read or written by others than its owner (mode 0644)"));
}

TEST_F(FileAuthenticatorTest, NeverMoreHashesAtOnceThanTheBound) {
  constexpr int kBound = 3, kThreads = 16;
  std::mutex m;
  std::condition_variable cv;
  int active = 0, most = 0;
  bool filled = false;
  FileAuthenticatorOptions o = Options();
  o.concurrent_hashes = kBound;
  // Thirteen of the sixteen logins have to queue; the long wait keeps them from being throttled,
  // so that all can succeed in the end.
  o.hash_wait = std::chrono::seconds(60);
  o.verify = [&](const std::string& hash, const std::string& password) {
    std::unique_lock lock(m);
    // Counted under the test's own mutex, which the wait below lets go of, so that other checks
    // can come in and be counted.
    most = std::max(most, ++active);
    // Stays true from then on, so later checks pass without waiting. If the bound is never
    // reached, the wait ends after 5 seconds and the test fails on the count instead of hanging.
    if (active == kBound) filled = true;
    cv.notify_all();
    // The first ones wait until the bound is reached, so that it is reached.
    cv.wait_for(lock, std::chrono::seconds(5), [&] { return filled; });
    --active;
    return TestVerify(hash, password);
  };
  FileAuthenticator auth(o);
  std::atomic<int> logged_in = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      if (LogIn(auth, "jane", "jane-password", {}, "192.0.2." + std::to_string(i)).kind == Kind::kLoggedIn)
        ++logged_in;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(most, kBound);
  EXPECT_EQ(logged_in, kThreads);
}

TEST_F(FileAuthenticatorTest, ALoginThatFindsEveryHashBusyIsThrottled) {
  std::mutex m;
  std::condition_variable cv;
  bool hashing = false, release = false;
  FileAuthenticatorOptions o = Options();
  o.concurrent_hashes = 1;
  // No waiting for a free hash: the second login gets its answer at once.
  o.hash_wait = std::chrono::milliseconds(0);
  // An odd value, unlike any lock-out time, so the answer can be seen to come from this option.
  o.busy_retry_seconds = 7;
  o.verify = [&](const std::string& hash, const std::string& password) {
    std::unique_lock lock(m);
    hashing = true;
    cv.notify_all();
    // Holds the only hash until the test lets go.
    cv.wait(lock, [&] { return release; });
    return TestVerify(hash, password);
  };
  FileAuthenticator auth(o);
  std::thread first([&] { EXPECT_EQ(LogIn(auth, "jane", "jane-password").kind, Kind::kLoggedIn); });
  {
    // The first login must be inside its check before the second starts. Otherwise otto could get
    // the hash and wait for a release that comes only after his login returns.
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return hashing; });
  }
  LoginResult r = LogIn(auth, "otto", "otto-password", {}, "192.0.2.8");
  EXPECT_EQ(r.kind, Kind::kThrottled);
  EXPECT_EQ(r.retry_after_seconds, 7);
  {
    // The flag is set under the mutex so that the waiting check cannot miss the change between
    // testing it and going to sleep.
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  first.join();
  EXPECT_THAT(log_, HasSubstr("'otto' from '192.0.2.8': throttled: every password check is busy"));
}

}  // namespace
}  // namespace tovik::web
