// The failure limits, on a clock the test moves: five failures in fifteen minutes lock
// the key out, each new lock-out lasts twice the one before, and only so many keys are
// kept.
#include <gtest/gtest.h>

#include "web/auth/login_limits.h"

namespace tovik::web {
namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kStart = 1'700'000'000;

TEST(FailureCounter, FiveFailuresWithinTheWindowLockTheKeyOut) {
  FailureCounter counter({});
  std::int64_t t = kStart;
  for (int i = 0; i < 4; ++i, t += kMinute) {
    EXPECT_EQ(counter.CountFailure("jane", t), 0);
    EXPECT_EQ(counter.RetryAfter("jane", t), 0);
  }
  EXPECT_EQ(counter.CountFailure("jane", t), 15 * kMinute);
  EXPECT_EQ(counter.RetryAfter("jane", t), 15 * kMinute);
  EXPECT_EQ(counter.RetryAfter("jane", t + 10 * kMinute), 5 * kMinute);
  EXPECT_EQ(counter.RetryAfter("jane", t + 15 * kMinute), 0);
  EXPECT_EQ(counter.RetryAfter("john", t), 0);  // another key is not held up
}

TEST(FailureCounter, FailuresOlderThanTheWindowDoNotCount) {
  FailureCounter counter({});
  // Four failures, then a fifth just as the first leaves the window: still four.
  for (int i = 0; i < 4; ++i) counter.CountFailure("jane", kStart + i * kMinute);
  EXPECT_EQ(counter.CountFailure("jane", kStart + 15 * kMinute), 0);
  EXPECT_EQ(counter.CountFailure("jane", kStart + 15 * kMinute + 1), 15 * kMinute);
}

TEST(FailureCounter, EachNewLockOutDoublesUpToTheLongest) {
  FailureCounter counter({});
  std::int64_t t = kStart;
  const std::int64_t expected[] = {15, 30, 60, 120, 240, 480, 960, 1440, 1440};
  for (std::int64_t minutes : expected) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(counter.CountFailure("jane", t), 0);
    EXPECT_EQ(counter.CountFailure("jane", t), minutes * kMinute);
    t += minutes * kMinute;  // the lock-out is over
    EXPECT_EQ(counter.RetryAfter("jane", t), 0);
  }
}

TEST(FailureCounter, ADayQuietAfterALockOutStartsAfresh) {
  FailureCounter counter({});
  for (int i = 0; i < 5; ++i) counter.CountFailure("jane", kStart);
  const std::int64_t later = kStart + 15 * kMinute + 24 * 60 * kMinute;
  for (int i = 0; i < 4; ++i) counter.CountFailure("jane", later);
  EXPECT_EQ(counter.CountFailure("jane", later), 15 * kMinute);
}

TEST(FailureCounter, KeepsAtMostItsEntriesDroppingStaleThenQuietestUnlocked) {
  LoginLimitSettings settings;
  settings.max_entries = 3;
  FailureCounter counter(settings);
  for (int i = 0; i < 5; ++i) counter.CountFailure("locked", kStart);
  counter.CountFailure("old", kStart);
  counter.CountFailure("newer", kStart + 1);
  counter.CountFailure("newest", kStart + 2);  // full: "old" goes, the locked one stays
  EXPECT_EQ(counter.size(), 3u);
  EXPECT_GT(counter.RetryAfter("locked", kStart + 2), 0);
  // An hour on, the unlocked ones are stale and go together.
  counter.CountFailure("fresh", kStart + 60 * kMinute);
  EXPECT_EQ(counter.size(), 2u);
  for (int i = 0; i < 10000; ++i) counter.CountFailure("flood" + std::to_string(i), kStart + 60 * kMinute);
  EXPECT_EQ(counter.size(), 3u);
}

TEST(LoginLimits, AccountAndAddressAreCountedApart) {
  LoginLimits limits;
  // One address tries five accounts: the address is locked, no account is.
  for (int i = 0; i < 5; ++i) limits.CountFailure("user" + std::to_string(i), "192.0.2.1", kStart);
  LoginLimits::Wait w = limits.RetryAfter("user0", "192.0.2.1", kStart);
  EXPECT_EQ(w.account, 0);
  EXPECT_EQ(w.address, 15 * kMinute);
  EXPECT_EQ(limits.RetryAfter("user0", "192.0.2.2", kStart).longest(), 0);
  // Five addresses try one account: the account is locked, from every address.
  for (int i = 0; i < 5; ++i) limits.CountFailure("jane", "198.51.100." + std::to_string(i), kStart);
  w = limits.RetryAfter("jane", "203.0.113.9", kStart + kMinute);
  EXPECT_EQ(w.account, 14 * kMinute);
  EXPECT_EQ(w.address, 0);
}

TEST(LoginLimits, ASuccessForgetsTheAccountsFailures) {
  LoginLimits limits;
  for (int i = 0; i < 4; ++i) limits.CountFailure("jane", "192.0.2." + std::to_string(i), kStart);
  limits.CountSuccess("jane");
  EXPECT_EQ(limits.CountFailure("jane", "192.0.2.9", kStart).account, 0);
}

}  // namespace
}  // namespace tovik::web
