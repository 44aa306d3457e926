/*
 * Checks how the command line and the configuration file become server settings, and which
 * settings are then refused. ParseServerOptions fills the settings it is handed and explains a
 * failure in the error string. CheckServerSettings then judges the filled settings as a whole and
 * returns an empty text when they will do. No server is started; the tests compare only values and
 * messages.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "web/server/server_settings.h"

namespace {

using tovik::web::CheckServerSettings;
using tovik::web::IsLoopbackAddress;
using tovik::web::OptionsOutcome;
using tovik::web::ParseServerOptions;
using tovik::web::ServerSettings;

TEST(ServerOptions, DefaultsAndKeys) {
  ServerSettings s;
  std::string error;
  ASSERT_EQ(ParseServerOptions({"--base", "/srv/site"}, s, error), OptionsOutcome::kRun);
  // A slash is added to the base directory when it is missing, so other code can append names
  // directly.
  EXPECT_EQ(s.base_dir, "/srv/site/");
  EXPECT_EQ(s.listen_address, "127.0.0.1");
  EXPECT_EQ(s.listen_port, 8025);
  EXPECT_EQ(s.idle_timeout, std::chrono::minutes(15));
  EXPECT_EQ(s.absolute_timeout, std::chrono::hours(8));
  EXPECT_EQ(s.max_body_bytes, 1024u * 1024u);
  EXPECT_FALSE(s.second_factor_required);
  EXPECT_FALSE(s.holders);

  // This parses into the same settings again, and mixes both spellings, "--key value" and
  // "--key=value".
  ASSERT_EQ(ParseServerOptions({"--listen", "[::1]:9000", "--idle-timeout=60", "--second-factor",
                                "yes", "--max-sessions", "3", "--holders", "yes"},
                               s, error),
            OptionsOutcome::kRun)
      << error;
  // The brackets only separate an IPv6 address from its port: "[::1]:9000" becomes ::1 and 9000.
  EXPECT_EQ(s.listen_address, "::1");
  EXPECT_EQ(s.listen_port, 9000);
  EXPECT_EQ(s.idle_timeout, std::chrono::seconds(60));
  EXPECT_TRUE(s.second_factor_required);
  EXPECT_EQ(s.max_sessions, 3u);
  EXPECT_TRUE(s.holders);
}

TEST(ServerOptions, TheCommandLineWinsOverTheFile) {
  testing_support::TempDir dir;
  // The file uses the option names without dashes. It has a comment, a section line, spaces around
  // one equals sign and one Windows line ending, none of which may end up in a value.
  testing_support::WriteFile(dir / "web.ini",
                             "# the package's settings\n[web]\nbase = /srv/a\r\n"
                             "listen=127.0.0.2:8100\nadmins=/etc/tovik/admins\n");
  ServerSettings s;
  std::string error;
  ASSERT_EQ(ParseServerOptions({"--config", dir / "web.ini", "--base", "/srv/b"}, s, error),
            OptionsOutcome::kRun)
      << error;
  // Only base is given in both places. The command line's /srv/b replaces /srv/a, and the other
  // values still come from the file.
  EXPECT_EQ(s.base_dir, "/srv/b/");
  EXPECT_EQ(s.listen_address, "127.0.0.2");
  EXPECT_EQ(s.listen_port, 8100);
  EXPECT_EQ(s.admins_file, "/etc/tovik/admins");
}

TEST(ServerOptions, UsageErrorsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--base"}, "--base needs a value"},
      {{"--colour", "red"}, "unknown setting \"colour\""},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--listen", "localhost:80"}, "listen needs a numeric ADDR:PORT"},
      {{"--listen", "127.0.0.1:65536"}, "listen needs a numeric ADDR:PORT"},
      {{"--idle-timeout", "0"}, "idle-timeout needs a whole number above 0"},
      {{"--max-body", "1k"}, "max-body needs a whole number"},
      {{"--second-factor", "maybe"}, "second-factor is yes or no"},
      {{"--holders", "on"}, "holders is yes or no"},
      {{"--config", "/nonexistent/web.ini"}, "cannot read the configuration file"},
  };
  for (const Case& c : cases) {
    ServerSettings s;
    std::string error;
    EXPECT_EQ(ParseServerOptions(c.args, s, error), OptionsOutcome::kUsageError) << c.error;
    // Only the beginning is compared, so a message may go on with details.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(ServerOptions, LoopbackAddresses) {
  for (const char* address : {"127.0.0.1", "127.255.0.9", "::1"})
    EXPECT_TRUE(IsLoopbackAddress(address)) << address;
  for (const char* address :
       {"0.0.0.0", "::", "10.0.0.1", "128.0.0.1", "::ffff:10.0.0.1", "localhost", ""})
    EXPECT_FALSE(IsLoopbackAddress(address)) << address;
}

// The steps change one settings object in turn, so each result depends on the lines before it.
TEST(ServerOptions, PlainHttpOnlyOnLoopback) {
  ServerSettings s;
  s.base_dir = "/srv/site/";
  EXPECT_EQ(CheckServerSettings(s), "");
  s.listen_address = "0.0.0.0";
  EXPECT_NE(CheckServerSettings(s).find("plain HTTP is served on loopback addresses only"),
            std::string::npos);
  s.tls_cert_file = "cert.pem";
  // With a certificate but no key the complaint is about the pair, although the address is still
  // not loopback.
  EXPECT_EQ(CheckServerSettings(s), "--tls-cert and --tls-key go together");
  s.tls_key_file = "key.pem";
  EXPECT_EQ(CheckServerSettings(s), "");
  s.base_dir.clear();
  EXPECT_EQ(CheckServerSettings(s), "a base directory is needed (--base DIR)");
}

}  // namespace
