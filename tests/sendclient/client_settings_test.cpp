#include "sendclient/client_settings.h"

#include <gtest/gtest.h>

#include "sendclient/startup_check.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(ClientSettingsTest, RoundTripsInBothStores) {
  const ClientSettings settings{" mail.x.org ", "Ann = Lee 100%", "a%s@x=y", " ", "2525"};
  for (const BuildProfile* profile : {&Flink32Profile(), &Flink16Profile()}) {
    TempDir dir;
    auto store = OpenClientStore(*profile, {}, dir.path());
    ASSERT_TRUE(SaveClientSettings(*store, settings));
    EXPECT_EQ(LoadClientSettings(*OpenClientStore(*profile, {}, dir.path())), settings);
  }
}

TEST(ClientSettingsTest, EachBuildWritesItsOwnFile) {
  TempDir dir;
  ClientSettings s{"h", "n", "e", "d", "p"};
  SaveClientSettings(*OpenClientStore(Flink32Profile(), {}, dir.path()), s);
  SaveClientSettings(*OpenClientStore(Flink16Profile(), {}, dir.path()), s);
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
  EXPECT_FALSE(SaveClientSettings(*store, {"h", "Ann\nSMTPHost=evil", "e", "", "25"}));
  EXPECT_FALSE(testing_support::PathExists(dir / "Flink32.ini"));
}

TEST(ClientSettingsTest, Flink16TakesOptionFieldsOf255) {
  ClientSettings long_fields{std::string(300, 'h'), "n", "e", "", "25"};
  EXPECT_EQ(TakeOptionsFields(Flink16Profile(), long_fields).SMTPHost.size(), 255u);
  EXPECT_EQ(TakeOptionsFields(Flink32Profile(), long_fields).SMTPHost.size(), 300u);
}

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
  EXPECT_FALSE(StartupMessage(StartupAction::None));
  EXPECT_EQ(FirstRunOptionFields(), (ClientSettings{"", "", "", "", "25"}));
}

}  // namespace
}  // namespace tovik
