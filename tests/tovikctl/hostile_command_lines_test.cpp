// Command lines a script may get wrong or an attacker may shape: each is refused with
// its reason and the same exit status in the real run and the dry run, and the site's
// files stay byte for byte (and time for time) as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tovikctl/run_tovikctl.h"
#include "tests/tovikctl/site_tree.h"

namespace {

using testing_support::RunTovikctl;
using testing_support::SnapshotTree;
using testing_support::TempDir;
using testing_support::WriteFile;

// "SITE" in an argument or a message stands for the site's base directory.
std::string Placed(std::string text, const std::string& site) {
  // The search goes on behind the inserted path, so a path that itself holds SITE is not replaced
  // again and the loop ends. No separator is added: with the site "/tmp/t/", "SITEUsers/f" becomes
  // "/tmp/t/Users/f", so the path has to end in a slash to name something inside the site.
  for (size_t at = text.find("SITE"); at != std::string::npos; at = text.find("SITE", at))
    text.replace(at, 4, site), at += site.size();
  return text;
}

// One row of the table: a command line and the refusal expected from it. The members with defaults
// come last, so that a row may stop after its message; a row that sets a later one has to spell
// out those before it, as in "", {}, false.
struct Hostile {
  std::vector<std::string> args;  // "--base SITE" is added unless --base is given
  int exit_code;
  std::string message;  // standard error holds it
  // Standard input for the real run and the dry run alike; `env` is likewise passed to both.
  std::string input = {};
  std::vector<std::string> env = {};
  bool dry_run_too = true;  // the command takes --dry-run: it must refuse alike
};

// Goes with the rows whose arguments hold bytes outside ASCII. Their messages tell a valid
// character without a Latin-1 form from bytes that are not valid UTF-8.
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};

// The rows lean on what SetUp leaves in the site: the account alice, and Users/f as a plain file.
// Exit status 2 marks an option given twice, status 1 every other refusal here. A row needs a
// message specific enough to prove its own reason, since the test looks for it as a part of
// standard error.
std::vector<Hostile> Cases() {
  // One byte more than the 255 that common Linux file systems allow in a single name, so creating
  // the directory fails with "File name too long".
  const std::string too_long(256, 'm');
  // Shared end of the messages about characters above U+00FF. In "pässwörd€" only the euro sign is
  // at fault, as ä and ö exist in Latin-1, and the message does not quote the password. The alias
  // "ü" is likewise accepted, so that row is refused for its address.
  const std::string no_latin1 = ", which has no Latin-1 (ISO-8859-1) form.\n";
  // The row for ALICE expects the message to name alice, so it also checks that the login is found
  // regardless of case and reported as stored. The rows with an empty password show that only the
  // first line of input counts: "\r\nsecond line\n" is refused like "\n". In the overlong row the
  // literal is split before "b", because a hex escape would otherwise take that letter as a
  // further digit.
  return {
      // Mailboxes that could not be made.
      {{"user", "add", "a/b"},
       1,
       "Mailbox Directory Refused: The mailbox directory \"a/b\" of account a/b is not a plain"},
      {{"user", "add", ".."},
       1,
       "Mailbox Directory Refused: The mailbox directory \"\" of account .. is not a plain"},
      {{"user", "add", "f"},
       1,
       "Create File Failed: The mailbox directory \"SITEUsers/f\" of account f could not be "
       "created: File exists.\n"},
      {{"user", "add", "x", "--mail-store", too_long},
       1,
       "of account x could not be created: File name too long.\n"},
      {{"user", "set", "ALICE", "--mail-store", "f"},
       1,
       "Create File Failed: The mailbox directory \"SITEUsers/f\" of account alice could not be "
       "created: File exists.\n"},
      {{"user", "set", "alice", "--mail-store", "../x"}, 1, "Mailbox Directory Refused: "},
      // TAB, as CR, LF and NUL, in any field.
      {{"user", "add", "a\tb"}, 1, "User Accounts: The login name must not hold TAB.\n"},
      {{"user", "add", "dave", "--print-queue", "q\t1"},
       1,
       "User Accounts: The print queue must not hold TAB.\n"},
      {{"user", "set", "alice", "--password", "a\tb"},
       1,
       "User Accounts: The password must not hold TAB.\n"},
      {{"alias", "add", "a\tb", "alice"}, 1, "Aliasing: The alias must not hold TAB.\n"},
      {{"alias", "add", "sales", "al\tice"}, 1, "Aliasing: The address must not hold TAB.\n"},
      {{"option", "set", "PrimaryDomain=a\tb"}, 1, "General: PrimaryDomain must not hold TAB.\n"},
      // The password pipe gave nothing.
      {{"user", "add", "dave", "--password", "-"},
       1,
       "tovikctl user: --password -: standard input holds no password (nothing could be read)\n"},
      {{"user", "add", "dave", "--password", "-"},
       1,
       "tovikctl user: --password -: the password read from standard input is empty\n",
       "\r\nsecond line\n"},
      {{"user", "set", "alice", "--password", "-"},
       1,
       "tovikctl user: --password -: the password read from standard input is empty\n",
       "\n"},
      // Text the files cannot hold.
      {{"user", "add", "用户"},
       1,
       "tovikctl user: the login name '用户' holds 用 (U+7528)" + no_latin1,
       "",
       kUtf8},
      {{"user", "add", "zo\xe9"},
       1,
       "tovikctl user: the login name 'zo\\xe9' is not valid UTF-8.\n",
       "",
       kUtf8},
      {{"user", "add",
        "a\xc0\xaf"
        "b"},  // '/' in an overlong form
       1,
       "tovikctl user: the login name 'a\\xc0\\xafb' is not valid UTF-8.\n",
       "",
       kUtf8},
      {{"user", "add", "dave", "--password", "pässwörd€"},
       1,
       "tovikctl user: the password holds a character" + no_latin1,
       "",
       kUtf8},
      {{"alias", "add", "ü", "用"},
       1,
       "tovikctl alias: the address '用' holds 用 (U+7528)" + no_latin1,
       "",
       kUtf8},
      {{"option", "set", "PrimaryDomain=例.example"},
       1,
       "tovikctl option: the value of PrimaryDomain '例.example' holds 例 (U+4F8B)" + no_latin1,
       "",
       kUtf8},
      // An option given twice.
      {{"user", "add", "x", "--base", "SITE", "--base", "SITE"},
       2,
       "tovikctl user: --base is given twice\n"},
      {{"user", "list", "--json", "--json"},
       2,
       "tovikctl user: --json is given twice\n",
       "",
       {},
       false},
      {{"user", "add", "x", "--enabled", "yes", "--enabled", "no"},
       2,
       "tovikctl user: --enabled is given twice\n"},
      {{"user", "add", "x", "--password", "a", "--password", "-"},
       2,
       "tovikctl user: --password is given twice\n"},
      {{"alias", "add", "a", "b", "--dry-run", "--dry-run"},
       2,
       "tovikctl alias: --dry-run is given twice\n",
       "",
       {},
       false},
      {{"apply", "--create", "--create"}, 2, "tovikctl apply: --create is given twice\n"},
      {{"export", "--output", "SITEa", "--output", "SITEb"},
       2,
       "tovikctl export: --output is given twice\n",
       "",
       {},
       false},
      {{"dump", "--base", "SITE", "--base", "SITE"},
       2,
       "tovikctl dump: --base is given twice\n",
       "",
       {},
       false},
      // Base directories that are none.
      {{"user", "list", "--base", "SITEUsers/f"},
       1,
       "tovikctl: --base SITEUsers/f: Not a directory\n",
       "",
       {},
       false},
      {{"user", "add", "x", "--base", "SITEmissing"},
       1,
       "tovikctl: --base SITEmissing: No such file or directory\n"},
      {{"apply", "--base", "SITEUsers/f", "--create"},
       1,
       "tovikctl: --base SITEUsers/f: Not a directory\n"},
      {{"apply", "--base", "SITEUsers/f/sub", "--create"},
       1,
       "tovikctl: --base SITEUsers/f/sub: Not a directory\n"},
      {{"user", "add", "x", "--base", "/"},
       1,
       "tovikctl: --base /: the root directory cannot be the base directory\n"},
      {{"import", "-", "--base", "SITEUsers/f"},
       1,
       "tovikctl: --base SITEUsers/f: Not a directory\n",
       R"({"format": "tovik-configuration", "version": 1})"},
      {{"dump", "--base", "SITEUsers/f"},
       1,
       "tovikctl: --base SITEUsers/f: Not a directory\n",
       "",
       {},
       false},
  };
}

// Builds the arguments of one run: {"user", "add", "a/b"} becomes user add a/b --base, the site,
// and --dry-run last if asked for. A row that names --base itself, even twice, keeps exactly what
// it wrote.
std::vector<std::string> Placed(const std::vector<std::string>& args, const std::string& site,
                                bool dry_run) {
  std::vector<std::string> out;
  bool base = false;
  for (const auto& a : args) {
    out.push_back(Placed(a, site));
    base |= a == "--base";
  }
  if (!base) out.insert(out.end(), {"--base", site});
  if (dry_run) out.push_back("--dry-run");
  return out;
}

// GoogleTest makes a new fixture object for each test, so every test starts from its own site and
// may change it.
class HostileCommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The site has to exist before accounts and aliases can be added. A failed ASSERT in SetUp
    // also keeps the test body from running on a half-made site.
    ASSERT_EQ(RunTovikctl({"apply", "--base", site_.path(), "--create"}).exit_code, 0);
    ASSERT_EQ(RunTovikctl({"user", "add", "alice", "--base", site_.path()}).exit_code, 0);
    ASSERT_EQ(
        RunTovikctl({"alias", "add", "postmaster", "alice", "--base", site_.path()}).exit_code, 0);
    // A plain file under the name of a possible mailbox: creating mailbox "f" then fails with
    // "File exists", and the same path serves as a --base that is not a directory.
    WriteFile(site_ / "Users/f", "a file where a mailbox would go");
  }
  TempDir site_;
};

TEST_F(HostileCommandLines, AreRefusedAlikeInTheDryRunAndWriteNothing) {
  const std::string site = site_.path();
  for (const auto& c : Cases()) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    // Taken anew for each row, so a command that does change the site fails its own row and not
    // the ones after it.
    const auto before = SnapshotTree(site);
    // The real run comes first, as its status and standard error are what the dry run is measured
    // against below.
    auto r = RunTovikctl(Placed(c.args, site, false), c.input, c.env);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_NE(r.err.find(Placed(c.message, site)), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Directory Setup"), std::string::npos) << r.err;  // no question
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(SnapshotTree(site), before);
    // Rows end here if their command takes no --dry-run, or if their own arguments already repeat
    // it.
    if (!c.dry_run_too) continue;
    auto d = RunTovikctl(Placed(c.args, site, true), c.input, c.env);
    EXPECT_EQ(d.exit_code, r.exit_code) << d.err;
    // Only refusals with status 1 must read the same in both runs; for a wrong command line the
    // equal status is enough.
    if (c.exit_code == 1) {
      EXPECT_EQ(d.err, r.err);
    }
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(SnapshotTree(site), before);
  }
  // Nothing refused was kept: an edit of USERS.DAT afterwards succeeds.
  auto next = RunTovikctl({"user", "add", "bob", "--base", site});
  EXPECT_EQ(next.exit_code, 0) << next.err;
  EXPECT_EQ(next.err, "");
}

// A users directory that cannot be written refuses a new mailbox before USERS.DAT is
// written; an edit that makes no mailbox still goes through.
TEST_F(HostileCommandLines, UsersDirectoryNotWritableRefusesANewMailbox) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any directory";
  const std::string site = site_.path();
  // Mode 0555 keeps the directory readable and searchable, so the snapshots can still walk it, but
  // no entry can be created in it.
  ASSERT_EQ(::chmod((site_ / "Users").c_str(), 0555), 0);
  // Taken after the chmod, so that the changed mode itself cannot show up as a difference.
  const auto before = SnapshotTree(site);
  for (bool dry_run : {false, true}) {
    auto r = RunTovikctl(Placed({"user", "add", "carol"}, site, dry_run));
    EXPECT_EQ(r.exit_code, 1);
    // The whole of standard error is compared here, not a part of it as in the table test, and for
    // both runs.
    EXPECT_EQ(r.err, Placed("Create File Failed: The mailbox directory \"SITEUsers/carol\" of "
                            "account carol could not be created: Permission denied.\n",
                            site));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(SnapshotTree(site), before);
  }
  // EXPECT rather than ASSERT, so a failure still reaches the chmod below, which makes the
  // directory writable again and lets its entries be deleted.
  EXPECT_EQ(RunTovikctl({"user", "set", "alice", "--full-name", "Alice", "--base", site}).exit_code,
            0);
  ::chmod((site_ / "Users").c_str(), 0755);
}

}  // namespace
