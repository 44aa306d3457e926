// Text from the command line is the locale's; the files hold Latin-1. A UTF-8 name is
// stored as the same Latin-1 bytes a C-locale script gives, and printed back in the
// locale's form; JSON output stays as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;

const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::vector<std::string> kC = {};

struct Site {
  Site() { EXPECT_EQ(RunTovikctl({"apply", "--base", dir.path(), "--create"}).exit_code, 0); }
  testing_support::CommandResult Run(std::vector<std::string> args,
                                     const std::vector<std::string>& env) const {
    args.insert(args.end(), {"--base", dir.path()});
    return RunTovikctl(args, "", env);
  }
  TempDir dir;
};

// The same edits typed in UTF-8 and, by a C-locale script, in Latin-1 bytes.
struct Edit {
  std::vector<std::string> utf8, latin1;
};

const Edit kEdits[] = {
    {{"user", "add", "zoë", "--full-name", "Zoë Ünal", "--forward-to", "zoë@müller.example"},
     {"user", "add", "zo\xeb", "--full-name", "Zo\xeb \xdcnal", "--forward-to",
      "zo\xeb@m\xfcller.example"}},
    {{"user", "set", "ZOë", "--print-queue", "Qü"},
     {"user", "set", "ZO\xeb", "--print-queue", "Q\xfc"}},
    {{"alias", "add", "café", "zoë"}, {"alias", "add", "caf\xe9", "zo\xeb"}},
    {{"option", "set", "PrimaryDomain=müller.example"},
     {"option", "set", "PrimaryDomain=m\xfcller.example"}},
};

TEST(CommandLineText, Utf8IsStoredAsTheLatin1BytesAScriptGives) {
  Site utf8, latin1;
  for (const auto& e : kEdits) {
    auto u = utf8.Run(e.utf8, kUtf8);
    ASSERT_EQ(u.exit_code, 0) << e.utf8[0] << " " << e.utf8[1] << ": " << u.err;
    auto l = latin1.Run(e.latin1, kC);
    ASSERT_EQ(l.exit_code, 0) << e.latin1[0] << " " << e.latin1[1] << ": " << l.err;
  }
  for (const char* file : {"Config/USERS.DAT", "Config/ALIAS.DAT", "Config/TOVIK.DAT"})
    EXPECT_EQ(ReadFile(utf8.dir / file), ReadFile(latin1.dir / file)) << file;
  const std::string users = ReadFile(utf8.dir / "Config/USERS.DAT");
  EXPECT_NE(users.find("EMailName1=zo\xeb\r\nFullName1=Zo\xeb \xdcnal\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(utf8.dir / "Config/TOVIK.DAT").find("PrimaryDomain=m\xfcller.example\r\n"),
            std::string::npos);
  EXPECT_TRUE(PathExists(utf8.dir / "Users/zo\xeb"));
}

TEST(CommandLineText, ListsPrintTheLocalesFormAndJsonStaysAsItIs) {
  Site site;
  for (const auto& e : kEdits) ASSERT_EQ(site.Run(e.latin1, kC).exit_code, 0);
  const std::string row_utf8 =
      "zoë\tZoë Ünal\tzoë\tyes\tno\tno\t\tno\tzoë@müller.example\tno\tQü\n";
  const std::string row_latin1 =
      "zo\xeb\tZo\xeb \xdcnal\tzo\xeb\tyes\tno\tno\t\tno\tzo\xeb@m\xfcller.example\tno\tQ\xfc\n";
  EXPECT_EQ(site.Run({"user", "list"}, kUtf8).out, row_utf8);
  EXPECT_EQ(site.Run({"user", "list"}, kC).out, row_latin1);
  EXPECT_EQ(site.Run({"alias", "list"}, kUtf8).out, "café\tzoë\n");
  EXPECT_EQ(site.Run({"alias", "list"}, kC).out, "caf\xe9\tzo\xeb\n");
  EXPECT_NE(site.Run({"option", "list"}, kUtf8).out.find("\nPrimaryDomain\tmüller.example\n"),
            std::string::npos);
  for (const char* what : {"user", "alias", "option"}) {
    auto u = site.Run({what, "list", "--json"}, kUtf8).out;
    EXPECT_EQ(u, site.Run({what, "list", "--json"}, kC).out) << what;
    EXPECT_NE(u.find(what == std::string("option") ? "müller.example" : "zoë"), std::string::npos)
        << what;
  }
  // Messages name the account as it was typed (login names match without regard to
  // ASCII case).
  EXPECT_EQ(site.Run({"user", "add", "ZOë"}, kUtf8).err,
            "User Accounts: An account named ZOë already exists.\n");
}

TEST(CommandLineText, TesterAndEncoderTakeTheFilesBytes) {
  auto rule = RunTovikctl({"rule", "zoë@x", "*@x", "%1@müller"}, "", kUtf8);
  EXPECT_EQ(rule.exit_code, 0) << rule.err;
  EXPECT_EQ(rule.out, "zoë@müller\n");
  auto utf8 = RunTovikctl({"encode", "account", "zoë", "pässwort"}, "", kUtf8);
  auto latin1 = RunTovikctl({"encode", "account", "zo\xeb", "p\xe4sswort"});
  EXPECT_EQ(utf8.exit_code, 0);
  EXPECT_EQ(utf8.out, latin1.out);
  EXPECT_EQ(RunTovikctl({"encode", "pop", "h", "-"}, "p\xc3\xa4sswort\n", kUtf8).out,
            RunTovikctl({"encode", "pop", "h", "p\xe4sswort"}).out);
  // An encoder fed by a failed pipeline gives no stored form.
  for (const char* input : {"", "\n"}) {
    auto empty = RunTovikctl({"encode", "account", "x", "-"}, input);
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("tovikctl encode: "), std::string::npos);
  }
}

// A locale of another single-byte character set goes through iconv: what has no Latin-1
// form is refused, and what the locale cannot show is printed as '?'.
TEST(CommandLineText, OtherCharacterSetsAreConverted) {
  TempDir locales;
  const std::string name = "en_US.ISO-8859-15";
  std::string make =
      "localedef -i en_US -f ISO-8859-15 " + locales.path() + name + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 || !PathExists(locales / name))
    GTEST_SKIP() << "no ISO-8859-15 locale could be made";
  const std::vector<std::string> latin9 = {"LOCPATH=" + locales.path(), "LC_ALL=" + name};
  Site site;
  // 0xEB is ë in both; 0xA4 is € in ISO-8859-15 and ¤ in Latin-1.
  ASSERT_EQ(site.Run({"user", "add", "zo\xeb"}, latin9).exit_code, 0);
  ASSERT_EQ(site.Run({"user", "add", "cur\xa4"}, kC).exit_code, 0);
  EXPECT_NE(ReadFile(site.dir / "Config/USERS.DAT").find("=zo\xeb\r\n"), std::string::npos);
  auto euro = site.Run({"user", "add", "eu\xa4"}, latin9);
  EXPECT_EQ(euro.exit_code, 1);
  EXPECT_EQ(euro.err,
            "tovikctl user: the login name 'eu\xa4' holds \xa4 (U+20AC), which has no Latin-1 "
            "(ISO-8859-1) form.\n");
  auto list = "\n" + site.Run({"user", "list"}, latin9).out;
  EXPECT_NE(list.find("\ncur?\t"), std::string::npos) << list;
  EXPECT_NE(list.find("\nzo\xeb\t"), std::string::npos) << list;
}

}  // namespace
