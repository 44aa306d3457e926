/*
 * Points XDG_CONFIG_HOME at a temporary directory and fixes the time zone to UTC while a test
 * runs, then puts both back. SetUp must record the old values before it overwrites them, as
 * TearDown restores from nothing else. The store helpers open the build's store anew on each call,
 * below whatever settings home is set at that moment.
 */
#include "tests/sendclient/flink_window_fixture.h"

#include <stdlib.h>

#include "sendclient/client_settings.h"

namespace sendclient_testing {
namespace {

// `had` tells an unset variable from an empty one, so that Restore unsets the first and sets the
// second.
void Keep(const char* name, std::string& old, bool& had) {
  const char* value = ::getenv(name);
  had = value != nullptr;
  if (value) old = value;
}

void Restore(const char* name, const std::string& old, bool had) {
  if (had)
    ::setenv(name, old.c_str(), 1);
  else
    ::unsetenv(name);
}

}  // namespace

void FlinkWindowTest::SetUp() {
  Keep("XDG_CONFIG_HOME", old_home_, had_home_);
  Keep("TZ", old_tz_, had_tz_);
  ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
  ::setenv("TZ", "UTC0", 1);
}

void FlinkWindowTest::TearDown() {
  Restore("XDG_CONFIG_HOME", old_home_, had_home_);
  Restore("TZ", old_tz_, had_tz_);
}

tovik::FlinkContext FlinkWindowTest::Context(const tovik::BuildProfile& profile) {
  tovik::FlinkContext context;
  context.profile = &profile;
  context.store = tovik::OpenClientStore(profile);
  context.send.connect_timeout_ms = 2000;
  context.send.reply_timeout_ms = 2000;
  context.send.write_timeout_ms = 2000;
  return context;
}

// ASSERT_TRUE leaves only this helper: after a failed write the calling test still runs on.
void FlinkWindowTest::StoreValues(
    const tovik::BuildProfile& profile,
    std::initializer_list<std::pair<const char*, std::string>> values) {
  auto store = tovik::OpenClientStore(profile);
  for (const auto& [name, value] : values)
    ASSERT_TRUE(store->SetString(tovik::kSettingsSection, name, value));
}

void FlinkWindowTest::StoreComplete(const tovik::BuildProfile& profile, int port) {
  StoreValues(profile, {{"SMTPHost", "127.0.0.1"},
                        {"RealName", "Ann Lee"},
                        {"EMail", "ann@x.org"},
                        {"DefaultDomain", "x.org"},
                        {"SMTPPort", std::to_string(port)}});
}

tovik::ClientSettings FlinkWindowTest::Stored(const tovik::BuildProfile& profile) {
  return tovik::LoadClientSettings(*tovik::OpenClientStore(profile));
}

// Built from home_, so it does not follow a test that points XDG_CONFIG_HOME elsewhere.
std::string FlinkWindowTest::StoreFile(const tovik::BuildProfile& profile) const {
  if (profile.store_kind == tovik::SettingsStoreKind::ProfileFile)
    return home_ / std::string(profile.profile_file_name);
  return home_ / ("Vantre/Tovik/" + std::string(profile.program_name) + ".ini");
}

}  // namespace sendclient_testing
