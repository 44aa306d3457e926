#include "admin/accounts/directory_index.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::MakeDirs;
using testing_support::TempDir;
using testing_support::WriteFile;

// A users directory with names that differ only in case, files beside directories, and
// names that sort around them.
class DirectoryIndexTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"Ann", "bob", "BOB2", "Zed", "a"}) MakeDirs(dir_ / d);
    for (const char* f : {"ANN.upd", "ann.UPD", "bob.upd", "Carl", "b"}) WriteFile(dir_ / f, "x");
  }
  TempDir dir_;
};

TEST_F(DirectoryIndexTest, FindsExactNamesFirstThenAnyCase) {
  DirectoryIndex index(dir_.path());
  struct Case {
    const char* name;
    const char* found;  // nullptr: none
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Ann", "Ann"},         {"ANN", "Ann"},         {"ann.UPD", "ann.UPD"},
           {"ANN.upd", "ANN.upd"}, {"bob2", "BOB2"},       {"carl", "Carl"},
           {"b", "b"},             {"B", "b"},             {"bo", nullptr},
           {"bob.up", nullptr},    {"zed.upd", nullptr},   {"", nullptr},
       }) {
    auto path = index.Find(c.name);
    if (c.found)
      EXPECT_EQ(path, dir_ / c.found) << c.name;
    else
      EXPECT_FALSE(path) << c.name << " found " << path.value_or("");
  }
  // Two entries equal without regard to case, neither exact: one of them, every time.
  auto either = index.Find("Ann.upd");
  ASSERT_TRUE(either);
  EXPECT_TRUE(*either == dir_ / "ANN.upd" || *either == dir_ / "ann.UPD") << *either;
  EXPECT_EQ(index.Find("Ann.upd"), either);
}

TEST_F(DirectoryIndexTest, TellsDirectoriesFromFilesWithoutRegardToCase) {
  DirectoryIndex index(dir_.path());
  for (const char* name : {"ann", "BOB", "bob2", "zed", "A"})
    EXPECT_TRUE(index.HasDirectory(name)) << name;
  for (const char* name : {"carl", "ann.upd", "b", "nobody", ""})
    EXPECT_FALSE(index.HasDirectory(name)) << name;
}

TEST_F(DirectoryIndexTest, EntriesAddedAfterTheListingAreFound) {
  DirectoryIndex index(dir_.path());
  index.Add("New", true);
  index.Add("carl2", false);
  index.Add("CARL", true);  // a directory now shares the name of the file Carl
  EXPECT_TRUE(index.HasDirectory("new"));
  EXPECT_EQ(index.Find("NEW"), dir_ / "New");
  EXPECT_FALSE(index.HasDirectory("Carl2"));
  EXPECT_EQ(index.Find("carl2"), dir_ / "carl2");
  EXPECT_TRUE(index.HasDirectory("carl"));
  EXPECT_EQ(index.Find("carl"), dir_ / "Carl");  // the listed entry comes first
  EXPECT_EQ(index.Find("CARL"), dir_ / "CARL");  // an exact match wins
}

TEST(DirectoryIndexMissingTest, AnUnreadableDirectoryListsNothing) {
  TempDir dir;
  DirectoryIndex index(dir / "missing/");
  EXPECT_FALSE(index.Find("x"));
  EXPECT_FALSE(index.HasDirectory("x"));
  index.Add("x", true);
  EXPECT_TRUE(index.HasDirectory("X"));
}

// A listing of some names answers for those as a listing of all does.
TEST_F(DirectoryIndexTest, AListingOfSomeNamesAnswersForThose) {
  DirectoryIndex some(dir_.path(), [](std::string_view name) { return name.size() > 4; });
  EXPECT_EQ(some.Find("ann.UPD"), dir_ / "ann.UPD");
  EXPECT_EQ(some.Find("BOB.UPD"), dir_ / "bob.upd");
  EXPECT_FALSE(some.Find("Carl"));
  EXPECT_FALSE(some.HasDirectory("bob"));
}

}  // namespace
}  // namespace tovik
