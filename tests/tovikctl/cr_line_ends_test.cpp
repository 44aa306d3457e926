// Files whose lines end with CR alone read as one line: every page keeps such a file as
// it is (warned about once), the editing commands refuse to change it, and the files
// merged into others (update files, Subscrbe.dat) are kept rather than removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "admin/accounts/file_warnings.h"
#include "admin/core/file_warnings.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::RunTovikctl;
using testing_support::TempDir;
using testing_support::WriteFile;

// Every file below the base with its bytes.
std::map<std::string, std::string> Files(const std::string& base) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(base))
    if (!e.is_directory()) files[fs::relative(e.path(), base).string()] = ReadFile(e.path());
  return files;
}

std::string Shown(const tovik::Warning& w) { return w.title + ": " + w.text; }

struct CrOnlyCase {
  const char* file;
  std::string bytes;
  bool named_by_path;             // the warning names the whole path, not the file alone
  std::vector<std::string> edit;  // an editing command of the page ("import": the part named)
};

const CrOnlyCase kCases[] = {
    {"TOVIK.DAT",
     "[General]\rPrimaryDomain=example.org\rHouseKeeping=3\r",
     true,
     {"option", "set", "POP_In=120"}},
    {"USERS.DAT",
     "[UserNames]\rEMailName1=bob\rFullName1=Bob\rDirectory1=bob\rEnabled1=Yes\r"
     "EMailName2=ann\rDirectory2=ann\r",
     false,
     {"user", "add", "carl"}},
    {"ALIAS.DAT",
     "[Aliasing]\rAliasMap1=postmaster\rAlias1=bob\rAliasMap2=sales\rAlias2=ann\r",
     false,
     {"alias", "add", "info", "bob"}},
    {"AUTOCC.DAT",
     "[CCList]\rOriginator0=sales\rMailList0=Yes\rRecipient0=a@x\r",
     false,
     {"import", "autocc"}},
    {"PARSE.DAT",
     "[Destination]\rTo=TO:\rTo=CC:\r\r[Source]\rFrom=FROM:\r",
     false,
     {"import", "parsing_rules"}},
    {"DOMAIN.DAT",
     "[LocalHosts]\rHostEnabled1=Yes\rHostDomain1=example.com\r\r[RemoteHosts]\r"
     "RemoteEnabled1=Yes\rRemoteDomain1=partner.com\r",
     true,
     {"import", "domains"}},
    {"CONNECT.DAT",
     "[Options]\rPrePing=Yes\rPrePingTimeout=5\rDestination=Routed\r",
     true,
     {"import", "connectors"}},
    {"SCHEDULE.DAT",
     "[Timers]\rProcessLocal=1\rProcessRemote=60\r\r[Schedule]\rProcessAt=Mo 08:00\r",
     true,
     {"import", "schedule"}},
    {"REPLACE.DAT",
     "[Replace]\r*@old.example.com=%1@new.example.com\rsales*=orders%1\r",
     true,
     {"import", "replacement_rules"}},
    {"RESPOND.DAT",
     "[AutoResponders]\rResponderAddress0=info@x\rSubject0=Thanks\rResponderAddress1=join@x\r",
     true,
     {"import", "responders"}},
};

TEST(CrLineEnds, EveryFileIsKeptWarnedAboutAndNotEdited) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    TempDir site;
    ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
    // The import names one part, with the contents an export gives it.
    std::string document;
    if (c.edit[0] == "import") {
      auto exported = nlohmann::json::parse(RunTovikctl({"export", "--base", site.path()}).out);
      nlohmann::json part = {{"format", exported["format"]},
                             {"version", exported["version"]},
                             {c.edit[1], exported[c.edit[1]]}};
      document = part.dump();
    }
    const std::string path = site / ("Config/" + std::string(c.file));
    WriteFile(path, c.bytes);
    const std::string warning =
        Shown(tovik::CrLineEndsWarning(c.named_by_path ? path : std::string(c.file)));

    auto applied = RunTovikctl({"apply", "--base", site.path()});
    EXPECT_EQ(applied.exit_code, 0) << applied.err;
    EXPECT_NE(applied.err.find(warning), std::string::npos) << applied.err;
    EXPECT_EQ(applied.err.find("1024"), std::string::npos) << applied.err;
    EXPECT_EQ(ReadFile(path), c.bytes);

    const auto before = Files(site.path());
    std::vector<std::string> args =
        c.edit[0] == "import" ? std::vector<std::string>{"import", "-"} : c.edit;
    args.insert(args.end(), {"--base", site.path()});
    auto edited = RunTovikctl(args, document);
    EXPECT_EQ(edited.exit_code, 1) << edited.err;
    EXPECT_NE(edited.err.find("was not read whole, so it is not rewritten"), std::string::npos)
        << edited.err;
    EXPECT_EQ(Files(site.path()), before);
  }
}

// An update file or Subscrbe.dat with lines ended by CR alone is not taken as merged:
// it stays, with a warning, where one with CR LF line ends is merged and removed.
TEST(CrLineEnds, MergedInputsAreKept) {
  struct Case {
    const char* name;
    const char* line_end;
    bool kept;
  } cases[] = {{"CR LF", "\r\n", false}, {"CR alone", "\r", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir site;
    ASSERT_EQ(RunTovikctl({"apply", "--base", site.path(), "--create"}).exit_code, 0);
    ASSERT_EQ(RunTovikctl({"user", "add", "bob", "--base", site.path()}).exit_code, 0);
    WriteFile(site / "Config/AUTOCC.DAT", "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\n");
    const std::string e = c.line_end;
    const std::string update = "ACCOUNT=bob" + e + "FULLNAME=Bob Updated" + e;
    const std::string subscriptions = "sales=+ann" + e + "sales=+cy" + e;
    WriteFile(site / "Users/bob.upd", update);
    WriteFile(site / "Config/Subscrbe.dat", subscriptions);

    auto r = RunTovikctl({"apply", "--base", site.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(PathExists(site / "Users/bob.upd"), c.kept);
    EXPECT_EQ(PathExists(site / "Config/Subscrbe.dat"), c.kept);
    const std::string update_warning =
        Shown(tovik::UpdateFileCrLineEndsWarning(site / "Users/bob.upd"));
    const std::string subscriptions_warning = Shown(tovik::SubscriptionsCrLineEndsWarning());
    EXPECT_EQ(r.err.find(update_warning) != std::string::npos, c.kept) << r.err;
    EXPECT_EQ(r.err.find(subscriptions_warning) != std::string::npos, c.kept) << r.err;
    if (c.kept) {
      EXPECT_EQ(ReadFile(site / "Users/bob.upd"), update);
      EXPECT_EQ(ReadFile(site / "Config/Subscrbe.dat"), subscriptions);
      // Nothing of the line glued together was taken as a subscriber.
      EXPECT_EQ(ReadFile(site / "Config/AUTOCC.DAT").find("ann"), std::string::npos);
    } else {
      EXPECT_NE(ReadFile(site / "Config/USERS.DAT").find("FullName1=Bob Updated\r\n"),
                std::string::npos);
      EXPECT_NE(ReadFile(site / "Config/AUTOCC.DAT").find("Recipient0=ann\r\n"), std::string::npos);
    }
  }
}

}  // namespace
