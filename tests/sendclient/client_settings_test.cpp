/*
 * Checks how the mail client's settings are kept between runs and what happens at startup when
 * they are incomplete. Settings are saved through a store opened for a build and a directory, then
 * loaded through a newly opened store or read as raw file text, so the file in the temporary
 * directory is what links the steps. The later tests add the login and encryption settings, which
 * also decide the permissions of that file.
 */
#include "sendclient/client_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sendclient/startup_check.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(ClientSettingsTest, RoundTripsInBothStores) {
  // Values chosen to upset a simple reader or writer: outer spaces, a lone space, equals signs and
  // percent signs. All must come back unchanged.
  const ClientSettings settings{" mail.x.org ", "Ann = Lee 100%", "a%s@x=y", " ", "2525"};
  for (const BuildProfile* profile : {&Flink32Profile(), &Flink16Profile()}) {
    TempDir dir;
    auto store = OpenClientStore(*profile, {}, dir.path());
    ASSERT_TRUE(SaveClientSettings(*store, settings));
    // A second store is opened so that the values come from the file and not from the first
    // store's memory.
    EXPECT_EQ(LoadClientSettings(*OpenClientStore(*profile, {}, dir.path())), settings);
  }
}

TEST(ClientSettingsTest, EachBuildWritesItsOwnFile) {
  TempDir dir;
  ClientSettings s{"h", "n", "e", "d", "p"};
  SaveClientSettings(*OpenClientStore(Flink32Profile(), {}, dir.path()), s);
  SaveClientSettings(*OpenClientStore(Flink16Profile(), {}, dir.path()), s);
  // The same text in both files, in this order; security settings that were not set leave no
  // lines.
  const std::string expected =
      "[Flink]\nSMTPHost=h\nRealName=n\nEMail=e\nDefaultDomain=d\nSMTPPort=p\n";
  EXPECT_EQ(ReadFile(dir / "Flink32.ini"), expected);
  EXPECT_EQ(ReadFile(dir / "FLINK16.INI"), expected);
  // Another program name is another store, starting empty.
  EXPECT_EQ(LoadClientSettings(*OpenClientStore(Flink32Profile(), "Mailer", dir.path())),
            (ClientSettings{"", "", "", "", "25"}));
}

TEST(ClientSettingsTest, ProgramNameFollowsTheFileButNotThePackagedName) {
  struct Case {
    const BuildProfile* profile;
    const char* argv0;
    const char* name;
  };
  // The build's own name in lower case, as installed, maps back to its proper spelling, and an
  // empty argv0 falls back to it as well. Any other file name is taken as it stands, without
  // directory and extension, so "./Mailer.bin" gives "Mailer".
  for (const Case& c : std::initializer_list<Case>{
           {&Flink32Profile(), "/usr/bin/flink32", "Flink32"},
           {&Flink16Profile(), "flink16", "Flink16"},
           {&Flink32Profile(), "build/apps/flink/Flink32", "Flink32"},
           {&Flink32Profile(), "", "Flink32"},
           {&Flink32Profile(), "/media/disk/FLINK32.EXE", "FLINK32"},
           {&Flink32Profile(), "/usr/bin/flink16", "flink16"},
           {&Flink32Profile(), "./Mailer.bin", "Mailer"},
       }) {
    EXPECT_EQ(RunningProgramName(*c.profile, c.argv0), c.name) << c.argv0;
  }
}

// The file is written by hand here, because the limit of 143 and the default port belong to
// reading, not to saving.
TEST(ClientSettingsTest, EmptyPortReadsAs25AndFlink16ReadsAtMost143) {
  TempDir dir;
  testing_support::WriteFile(dir / "FLINK16.INI",
                             "[Flink]\r\nSMTPHost=" + std::string(200, 'h') + "\r\nSMTPPort=\r\n");
  ClientSettings s = LoadClientSettings(*OpenClientStore(Flink16Profile(), {}, dir.path()));
  EXPECT_EQ(s.SMTPHost, std::string(143, 'h'));
  EXPECT_EQ(s.SMTPPort, "25");
}

TEST(ClientSettingsTest, ValuesWithLineBreaksAreNotStored) {
  TempDir dir;
  auto store = OpenClientStore(Flink32Profile(), {}, dir.path());
  // Written as it is, this name would put a second SMTPHost line into the file.
  EXPECT_FALSE(SaveClientSettings(*store, {"h", "Ann\nSMTPHost=evil", "e", "", "25"}));
  // One bad value refuses the whole save, so the file is not even created.
  EXPECT_FALSE(testing_support::PathExists(dir / "Flink32.ini"));
}

// The limit of 255 applies when the options are taken over, and only in Flink16; Flink32 keeps all
// 300 characters.
TEST(ClientSettingsTest, Flink16TakesOptionFieldsOf255) {
  ClientSettings long_fields{std::string(300, 'h'), "n", "e", "", "25"};
  EXPECT_EQ(TakeOptionsFields(Flink16Profile(), long_fields).SMTPHost.size(), 255u);
  EXPECT_EQ(TakeOptionsFields(Flink32Profile(), long_fields).SMTPHost.size(), 300u);
}

// A default domain or port alone still counts as a first run. Once a host is there, a missing name
// or address brings the warning, while an empty domain or port does not.
TEST(StartupCheckTest, AsksWarnsOrStaysQuiet) {
  const std::pair<ClientSettings, StartupAction> cases[] = {
      {{"", "", "", "dom", "25"}, StartupAction::AskFirstRun},
      {{"h", "", "", "", "25"}, StartupAction::WarnIncomplete},
      {{"h", "", "e", "", "25"}, StartupAction::WarnIncomplete},
      {{"h", "n", "e", "", ""}, StartupAction::None},
  };
  for (const auto& [settings, action] : cases) EXPECT_EQ(StartupCheck(settings), action);

  EXPECT_EQ(*StartupMessage(StartupAction::AskFirstRun),
            (MessageBoxText{"Flink Configuration",
                            "It appears that this is the first time Flink has been run for you "
                            "on this PC, would you like to set up your options now?",
                            MessageIcon::Question, MessageButtons::YesNo}));
  EXPECT_EQ(*StartupMessage(StartupAction::WarnIncomplete),
            (MessageBoxText{"Incomplete Configuration",
                            "Not all of your options have been configured, mail sending will be "
                            "disabled until these have been set.",
                            MessageIcon::Exclamation, MessageButtons::Ok}));
  // No action means no message, so a caller must test the result before using it.
  EXPECT_FALSE(StartupMessage(StartupAction::None));
  EXPECT_EQ(FirstRunOptionFields(), (ClientSettings{"", "", "", "", "25"}));
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// Every security setting filled in. The password holds a byte outside ASCII and an equals sign,
// and the command holds a pipe sign, so the round trip covers those too.
ClientSettings WithSecurity() {
  ClientSettings s{"mail.x.org", "Ann", "ann@x.org", "x.org", "587"};
  s.Security = "STARTTLS";
  s.AuthUser = "ann";
  s.AuthPassword = "p\xe4ss=word";
  s.PasswordCommand = "pass show mail | head -1";
  s.CAFile = "/home/ann/ca.pem";
  s.TLSCertificateCheck = "No";
  return s;
}

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so a file that cannot be examined yields mode 0, which matches none of the
  // expected modes.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission bits and drops the file type.
  return st.st_mode & 0777;
}

// Saves a full set, then a plain one over it in the same file. The exact text matters: the six
// security lines come after the five older ones.
TEST(ClientSecuritySettingsTest, RoundTripAfterTheFiveAndOnlyWhenSet) {
  for (const BuildProfile* profile : {&Flink32Profile(), &Flink16Profile()}) {
    SCOPED_TRACE(profile->program_name);
    TempDir dir;
    std::string file = dir / (profile == &Flink32Profile() ? "Flink32.ini" : "FLINK16.INI");
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, dir.path()), WithSecurity()));
    EXPECT_EQ(LoadClientSettings(*OpenClientStore(*profile, {}, dir.path())), WithSecurity());
    EXPECT_EQ(ReadFile(file),
              "[Flink]\nSMTPHost=mail.x.org\nRealName=Ann\nEMail=ann@x.org\nDefaultDomain=x.org\n"
              "SMTPPort=587\nSecurity=STARTTLS\nAuthUser=ann\nAuthPassword=p\xe4ss=word\n"
              "PasswordCommand=pass show mail | head -1\nCAFile=/home/ann/ca.pem\n"
              "TLSCertificateCheck=No\n");
    // Back to the defaults: the values are emptied where they stand.
    ClientSettings plain{"mail.x.org", "Ann", "ann@x.org", "x.org", "25"};
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, dir.path()), plain));
    // The emptied values load as the defaults, so the result equals settings that never had any
    // security values.
    EXPECT_EQ(LoadClientSettings(*OpenClientStore(*profile, {}, dir.path())), plain);
    EXPECT_NE(ReadFile(file).find("\nSecurity=\nAuthUser=\nAuthPassword=\n"), std::string::npos);
  }
}

TEST(ClientSecuritySettingsTest, AStoredPasswordMakesTheFileReadableByItsOwnerOnly) {
  // The mask is set so that the usual mode is 0644 whatever the test was started with; it belongs
  // to the whole process and is put back at the end.
  mode_t old_mask = ::umask(022);
  for (const BuildProfile* profile : {&Flink32Profile(), &Flink16Profile()}) {
    SCOPED_TRACE(profile->program_name);
    TempDir dir;
    std::string file = dir / (profile == &Flink32Profile() ? "Flink32.ini" : "FLINK16.INI");
    ClientSettings s{"h", "n", "e", "d", "25"};
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, dir.path()), s));
    EXPECT_EQ(ModeOf(file), 0644u);  // no password: the usual mode
    s.AuthPassword = "secret";
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, dir.path()), s));
    // The file already existed with mode 0644, so saving a password has to tighten an existing
    // file, not just create new ones privately.
    EXPECT_EQ(ModeOf(file), 0600u);
    s.AuthPassword.clear();  // stays private once it was
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, dir.path()), s));
    EXPECT_EQ(ModeOf(file), 0600u);

    TempDir fresh;  // a new file is never readable by others, not even for a moment
    s.AuthPassword = "secret";
    ASSERT_TRUE(SaveClientSettings(*OpenClientStore(*profile, {}, fresh.path()), s));
    EXPECT_EQ(ModeOf(fresh / (profile == &Flink32Profile() ? "Flink32.ini" : "FLINK16.INI")),
              0600u);
  }
  ::umask(old_mask);
}

TEST(ClientSecuritySettingsTest, LineBreaksInAnySecuritySettingAreNotStored) {
  // Pointers to members let one loop spoil each setting in turn while the others stay valid.
  for (auto field : {&ClientSettings::Security, &ClientSettings::AuthUser,
                     &ClientSettings::AuthPassword, &ClientSettings::PasswordCommand,
                     &ClientSettings::CAFile, &ClientSettings::TLSCertificateCheck}) {
    // A lone CR counts as a line break just as LF does.
    for (const char* bad : {"a\rb", "a\nSMTPHost=evil"}) {
      TempDir dir;
      ClientSettings s = WithSecurity();
      s.*field = bad;
      EXPECT_FALSE(SaveClientSettings(*OpenClientStore(Flink32Profile(), {}, dir.path()), s));
      EXPECT_FALSE(testing_support::PathExists(dir / "Flink32.ini"));
      // The check that finds the offending setting must agree with the refusal to save.
      EXPECT_NE(SettingWithLineBreak(s), nullptr);
    }
  }
}

// The login fields follow the same 255 limit as the older option fields in this build.
TEST(ClientSecuritySettingsTest, Flink16TakesTheLoginFieldsOf255) {
  ClientSettings s;
  s.AuthUser = std::string(300, 'u');
  s.AuthPassword = std::string(300, 'p');
  ClientSettings taken = TakeOptionsFields(Flink16Profile(), s);
  EXPECT_EQ(taken.AuthUser.size(), 255u);
  EXPECT_EQ(taken.AuthPassword.size(), 255u);
}

}  // namespace
}  // namespace tovik
