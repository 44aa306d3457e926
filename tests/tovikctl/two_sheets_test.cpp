// Two sheets in one process at once, each with its own file system: a dry run's plan
// holds exactly its own sheet's writes, and a sheet that writes beside it writes its
// files as it would alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "admin/script/headless_admin.h"
#include "platform/site_lock.h"
#include "platform/write_plan.h"
#include "tests/support/temp_dir.h"
#include "tests/tovikctl/site_tree.h"

namespace {

using testing_support::MakeDirs;
using testing_support::SiteTree;
using testing_support::SnapshotTree;
using testing_support::TempDir;
using testing_support::WriteFile;

// A small site whose apply writes something of every kind: USERS.DAT with an update
// merged (and its file removed), a new mailbox with its welcome message, the other
// files rewritten, TOVIK.DAT and the marker. `who` tells the sites apart.
void MakeSite(const std::string& base, const std::string& who) {
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    MakeDirs(base + d);
  WriteFile(base + "Config/USERS.DAT",
            "[UserNames]\r\nEMailName1=" + who + "\r\nFullName1=" + who +
                " One\r\nDirectory1=" + who + "1\r\nEMailName2=" + who +
                "x\r\nFullName2=Two\r\nDirectory2=" + who + "2\r\n");
  MakeDirs(base + "Users/" + who + "2");
  WriteFile(base + "Users/" + who + "2.upd", "ACCOUNT=" + who + "x\r\nFULLNAME=Changed\r\n");
  WriteFile(base + "Config/ALIAS.DAT", "[Aliasing]\r\nAliasMap1=boss\r\nAlias1=" + who + "\r\n");
}

// The plan with its paths relative to `base`.
std::map<std::string, platform::PlannedEntry> Relative(const platform::WritePlan& plan,
                                                       const std::string& base) {
  std::string root = platform::PlanKey(base) + "/";
  std::map<std::string, platform::PlannedEntry> out;
  for (const auto& [path, entry] : plan) {
    EXPECT_EQ(path.rfind(root, 0), 0u) << path << " is not below " << root;
    out[path.substr(std::min(root.size(), path.size()))] = entry;
  }
  return out;
}

// Opens the sheet on `base` through `fs`, presses OK and writes the settings.
bool Apply(const std::string& base, platform::FileSystem& fs, bool planning) {
  tovik::script::HeadlessAdmin admin(base, /*create=*/false, fs);
  admin.app().LockFromSetUp(
      planning ? platform::SiteLock::Mode::kShared : platform::SiteLock::Mode::kExclusive, 60);
  return admin.SetUp() && admin.RunSheet(nullptr, true) && admin.WriteSettings();
}

// A plan made alone, with the paths relative to the site.
std::map<std::string, platform::PlannedEntry> PlanAlone(const std::string& base) {
  platform::PlanningFileSystem fs;
  EXPECT_TRUE(Apply(base, fs, true));
  return Relative(fs.TakePlan(), base);
}

// What `got` and `want` hold differently, for the failure's message.
std::string Differences(const std::map<std::string, platform::PlannedEntry>& got,
                        const std::map<std::string, platform::PlannedEntry>& want) {
  std::string out;
  for (const auto& [path, entry] : got)
    if (!want.count(path) || !(want.at(path) == entry)) out += "\n planned " + path;
  for (const auto& [path, entry] : want)
    if (!got.count(path) || !(got.at(path) == entry)) out += "\n not planned " + path;
  return out;
}

// The plan without the site's lock file: a dry run that starts while the real run has
// made the file, but not yet taken it, plans no file of its own.
std::map<std::string, platform::PlannedEntry> WithoutLockFile(
    std::map<std::string, platform::PlannedEntry> plan) {
  plan.erase(platform::kSiteLockFile);
  return plan;
}

// The tree without the times: what was written, not when.
std::map<std::string, std::string> Contents(const SiteTree& tree) {
  std::map<std::string, std::string> out;
  for (const auto& [path, e] : tree) out[path] = e.dir ? "<dir>" : e.bytes;
  return out;
}

TEST(TwoSheets, DryRunsOnTwoSitesAtOnceKeepTheirOwnPlans) {
  TempDir a, b;
  MakeSite(a.path(), "ann");
  MakeSite(b.path(), "bob");
  const SiteTree a_before = SnapshotTree(a.path()), b_before = SnapshotTree(b.path());
  const auto a_alone = PlanAlone(a.path()), b_alone = PlanAlone(b.path());
  ASSERT_TRUE(a_alone.count("Users/ann1"));  // the new mailbox is planned
  ASSERT_TRUE(b_alone.count("Users/bob1"));

  for (int round = 0; round < 3; ++round) {
    platform::PlanningFileSystem fa, fb;
    bool ok_a = false, ok_b = false;
    std::thread ta([&] { ok_a = Apply(a.path(), fa, true); });
    std::thread tb([&] { ok_b = Apply(b.path(), fb, true); });
    ta.join();
    tb.join();
    EXPECT_TRUE(ok_a && ok_b);
    EXPECT_EQ(Relative(fa.TakePlan(), a.path()), a_alone);
    EXPECT_EQ(Relative(fb.TakePlan(), b.path()), b_alone);
  }
  EXPECT_EQ(SnapshotTree(a.path()), a_before);
  EXPECT_EQ(SnapshotTree(b.path()), b_before);
}

TEST(TwoSheets, ADryRunBesideARealRunOnOneSite) {
  // What the real run writes, and what a dry run plans before and after it, each alone.
  TempDir ref;
  MakeSite(ref.path(), "ann");
  const auto plan_before = PlanAlone(ref.path());
  ASSERT_TRUE(Apply(ref.path(), platform::RealDisk(), false));
  const auto written = Contents(SnapshotTree(ref.path()));
  const auto plan_after = PlanAlone(ref.path());
  ASSERT_NE(plan_before, plan_after);  // the real run's writes show in a later plan
  ASSERT_EQ(written.at("Users/ann1"), "<dir>");

  for (int round = 0; round < 3; ++round) {
    TempDir site;
    MakeSite(site.path(), "ann");
    platform::PlanningFileSystem plan;
    bool planned = false, applied = false;
    // The site's lock lets them take turns in either order; each sees only its own
    // writes and the disk's.
    std::thread dry([&] { planned = Apply(site.path(), plan, true); });
    std::thread real([&] { applied = Apply(site.path(), platform::RealDisk(), false); });
    dry.join();
    real.join();
    EXPECT_TRUE(planned && applied);
    auto got = WithoutLockFile(Relative(plan.TakePlan(), site.path()));
    EXPECT_TRUE(got == WithoutLockFile(plan_before) || got == WithoutLockFile(plan_after))
        << "round " << round << Differences(got, WithoutLockFile(plan_before));
    EXPECT_EQ(Contents(SnapshotTree(site.path())), written) << "round " << round;
  }
}

}  // namespace
