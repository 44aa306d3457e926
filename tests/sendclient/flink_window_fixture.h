// What the send client's window tests share: a private settings home (XDG_CONFIG_HOME)
// and time zone, each build's store there, and a context whose sends are bounded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sendclient/flink_context.h"
#include "tests/support/temp_dir.h"

namespace sendclient_testing {

class FlinkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A context for `profile` over its real store below the private settings home.
  tovik::FlinkContext Context(const tovik::BuildProfile& profile);
  // Writes the named settings straight into the build's store (nothing else).
  void StoreValues(const tovik::BuildProfile& profile,
                   std::initializer_list<std::pair<const char*, std::string>> values);
  // Stores all five settings for a server on this machine at `port`.
  void StoreComplete(const tovik::BuildProfile& profile, int port);
  tovik::ClientSettings Stored(const tovik::BuildProfile& profile);
  // The file each build's store is written to.
  std::string StoreFile(const tovik::BuildProfile& profile) const;

  testing_support::TempDir home_;

 private:
  std::string old_home_, old_tz_;
  bool had_home_ = false, had_tz_ = false;
};

}  // namespace sendclient_testing
