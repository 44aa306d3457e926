/*
 * Tests the session store directly, without a server or real waiting. Each test sets up a store
 * with an idle limit, an absolute limit and a maximum number of sessions, then moves a manual
 * clock. Create yields nothing when the store is full, and Use and End are false for a session
 * that is gone.
 */
#include "web/server/session_store.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/web_server/web_fixture.h"

namespace {

using tovik::web::SessionStore;

TEST(SessionStore, IdentifiersAreFreshAndLong) {
  web_testing::ManualClock clock;
  SessionStore store(clock, std::chrono::seconds(60), std::chrono::seconds(600), 100);
  // Identifiers and form tokens go into one set, so a token that equals any earlier identifier
  // fails too.
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto session = store.Create("ann", "127.0.0.1");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id.size(), 64u);  // 256 bits in hex
    EXPECT_EQ(session->id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(session->id, session->csrf_token);
    EXPECT_TRUE(seen.insert(session->id).second);
    EXPECT_TRUE(seen.insert(session->csrf_token).second);
  }
}

TEST(SessionStore, IdleAndAbsoluteTimeouts) {
  web_testing::ManualClock clock;
  SessionStore store(clock, std::chrono::seconds(60), std::chrono::seconds(300), 10);
  std::string id = store.Create("ann", "127.0.0.1")->id;
  // Four steps of 59 s make 236 s, each 1 s short of the idle limit of 60.
  for (int i = 0; i < 4; ++i) {  // kept alive by use until the absolute limit
    clock.Advance(59);
    EXPECT_TRUE(store.Use(id)) << i;
  }
  clock.Advance(64);  // 300 s after it began
  EXPECT_FALSE(store.Use(id));
  std::string idle = store.Create("ann", "127.0.0.1")->id;
  // Exactly 60 s is already too long; the limit itself is not included.
  clock.Advance(60);
  EXPECT_FALSE(store.Use(idle));
  // Timed-out sessions are removed, not just refused.
  EXPECT_EQ(store.size(), 0u);
}

TEST(SessionStore, BoundedAndEnded) {
  web_testing::ManualClock clock;
  SessionStore store(clock, std::chrono::seconds(60), std::chrono::seconds(300), 2);
  std::string first = store.Create("ann", "a")->id;
  ASSERT_TRUE(store.Create("bob", "b"));
  // The store is full with two, and a third is turned away.
  EXPECT_FALSE(store.Create("cy", "c"));
  EXPECT_TRUE(store.End(first));
  EXPECT_FALSE(store.End(first));
  EXPECT_FALSE(store.Use(first));
  EXPECT_TRUE(store.Create("cy", "c"));
  clock.Advance(60);  // the timed-out ones make room
  EXPECT_TRUE(store.Create("dee", "d"));
}

}  // namespace
