/*
 * Checks the readers and writers of the alias, AutoCC, subscription and parse lists, first on
 * strings in memory and then on files in a temporary directory. Parsers turn key=value lines into
 * entries and formatters write entries out again with fresh numbers, so several tests feed one
 * into the other. Reading the AutoCC file merges the waiting subscriptions into its entries, and
 * the list carries a stamp of the subscription file along to the write. The write removes that
 * file once the entries are saved, provided it has not changed in between. A file with an
 * over-long line is marked cut short, and the AutoCC write then leaves the disk as it was.
 */
#include <gtest/gtest.h>

#include "admin/accounts/alias_file.h"
#include "admin/accounts/autocc_file.h"
#include "admin/accounts/parse_file.h"
#include "admin/accounts/subscription_file.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

struct AliasCase {
  const char* name;
  std::string bytes;
  std::vector<AliasEntry> expected;
};

// An Alias line is paired with the AliasMap line of the same suffix, whatever the case of the
// suffix or the order of the lines. Entries follow the Alias lines, so Alias2 before Alias1 gives
// b, then a. An Alias line without a map gives nothing, and neither does a blank name. In the
// AliasMapMap1 case the line AliasMap1=x is read as an Alias line with the suffix Map1, whose map
// is AliasMapMap1=m. The indented AliasMap1 is not recognised, which leaves its Alias1 without a
// partner.
TEST(ParseAliasFile, Cases) {
  const AliasCase cases[] = {
      {"pair", "AliasMap1=sales\r\nAlias1=jsmith\r\n", {{"sales", "jsmith"}}},
      {"opposite order", "Alias1=jsmith\r\nAliasMap1=sales\r\n", {{"sales", "jsmith"}}},
      {"suffix case", "AliasMapA=help\r\nAliasa=bob\r\n", {{"help", "bob"}}},
      {"later map wins", "AliasMap1=a\r\nAlias1=n\r\nAliasMap1=b\r\n", {{"b", "n"}}},
      {"no partner, empty name", "Alias1=x\r\nAliasMap2=y\r\nAlias2=  \r\n", {}},
      {"rows in Alias key order",
       "Alias2=two\r\nAlias1=one\r\nAliasMap1=a\r\nAliasMap2=b\r\n",
       {{"b", "two"}, {"a", "one"}}},
      {"repeats listed", "AliasMap1=a\r\nAlias1=x\r\nAlias1=y\r\n", {{"a", "x"}, {"a", "y"}}},
      {"last line without break", "AliasMap1=a\r\nAlias1=x", {{"a", "x"}}},
      {"indented and comments", " AliasMap1=a\r\n#Alias1=x\r\nAlias1=x\r\n", {}},
      {"an AliasMap line as the Alias line of a map's map", "AliasMapMap1=m\r\nAliasMap1=x\r\n",
       {{"m", "x"}}},
      {"partner read before an unrelated map", "AliasMap1=a\r\nAliasMap2=b\r\nAlias1=x\r\n",
       {{"a", "x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAliasFile(c.bytes).entries, c.expected) << c.name;
}

TEST(FormatAliasFile, HexNumbersFromOneAndRoundTrip) {
  std::vector<AliasEntry> entries;
  // Sixteen entries are enough to reach both a letter digit (10 is a) and a second digit (16 is
  // 10). The third has no name, to show that it is written but not read back.
  for (int i = 1; i <= 16; ++i) entries.push_back({"a" + std::to_string(i), i == 3 ? "" : "n"});
  std::string bytes = FormatAliasFile(entries);
  // The first 50 characters are the heading (12), the first pair (14 and 10) and the second map
  // line (14), line breaks included.
  EXPECT_EQ(bytes.substr(0, 50), "[Aliasing]\r\nAliasMap1=a1\r\nAlias1=n\r\nAliasMap2=a2\r\n");
  EXPECT_NE(bytes.find("\r\nAlias3=\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nAliasMapa=a10\r\nAliasa=n\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\nAliasMap10=a16\r\nAlias10=n\r\n"), std::string::npos);
  entries.erase(entries.begin() + 2);  // an entry with an empty name is gone after reading
  EXPECT_EQ(ParseAliasFile(bytes).entries, entries);
  EXPECT_EQ(FormatAliasFile({}), "[Aliasing]\r\n");
}

TEST(ParseAutoCcFile, PairsKeysBySuffix) {
  // Key names and suffixes match without regard to case, so originatorB and APPLYINBOUNDb belong
  // together. Originator1 is blank, so its recipient "lost" goes with it, and MailList7 has no
  // Originator to belong to.
  AutoCcList list = ParseAutoCcFile(
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nRecipient0=a@x\r\nrecipient0=b@x\r\n"
      "originatorB=help\r\nAPPLYINBOUNDb=y\r\nApplyLocalB=No\r\nRecipientB=   \r\n"
      "Originator1=  \r\nRecipient1=lost\r\nMailList7=Yes");
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0], (AutoCcEntry{"sales", {"a@x", "b@x"}, true, false, false}));
  // A blank Recipient is kept as an empty string, whereas a blank Originator drops the entry. The
  // value y counts as Yes.
  EXPECT_EQ(list.entries[1], (AutoCcEntry{"help", {""}, false, true, false}));
}

TEST(FormatAutoCcFile, DecimalFromZeroWithRepeatedRecipients) {
  // The three flags stand in the order mailing list, inbound, local. The second entry has no
  // recipients and so gets no Recipient line, yet must still compare equal after the round trip.
  std::vector<AutoCcEntry> entries = {{"sales", {"a@x", "b@x"}, true, false, true},
                                      {"x", {}, false, true, false}};
  EXPECT_EQ(
      FormatAutoCcFile(entries),
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nApplyInbound0=No\r\nApplyLocal0=Yes\r\n"
      "Recipient0=a@x\r\nRecipient0=b@x\r\nOriginator1=x\r\nMailList1=No\r\nApplyInbound1=Yes\r\n"
      "ApplyLocal1=No\r\n");
  EXPECT_EQ(ParseAutoCcFile(FormatAutoCcFile(entries)).entries, entries);
}

struct SubscriptionCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> sales, other;
};

// A + puts the address at the front unless the list holds it in some case, and another first
// character takes it out, as xbob does with bob. Blanks around the key's end and the value are
// dropped, but a line starting with a blank does not match, so " sales=+a" adds nothing.
TEST(ApplySubscriptions, Cases) {
  const SubscriptionCase cases[] = {
      {"subscribe at the front", "sales=+ann\r\n", {"ann", "bob", "Cy"}, {"bob"}},
      {"already held", "sales=+ann\r\nSALES=+ANN\r\n", {"ann", "bob", "Cy"}, {"bob"}},
      {"unsubscribe", "sales=-cy\r\n", {"bob"}, {"bob"}},
      {"unsubscribe with any character", "sales=xbob\r\n", {"Cy"}, {"bob"}},
      {"first entry with the address", "other=+z\r\n", {"bob", "Cy"}, {"z", "bob"}},
      {"unknown list", "nobody=+z\r\n", {"bob", "Cy"}, {"bob"}},
      {"trimmed, empty not skipped",
       " sales=+a\r\nsales  =  +d  \r\nsales=\r\n",
       {"d", "bob", "Cy"},
       {"bob"}},
      {"last line without break", "sales=+e", {"e", "bob", "Cy"}, {"bob"}},
  };
  for (const auto& c : cases) {
    // The last two names differ only in case. A change for other must stop at the first of them,
    // so the recipients of OTHER stay the same in each case.
    std::vector<AutoCcEntry> entries = {{"Sales", {"bob", "Cy"}, true, false, false},
                                        {"other", {"bob"}, false, false, false},
                                        {"OTHER", {"second"}, false, false, false}};
    // The result is true even for the unknown list, where nothing changes, so it cannot be taken
    // as a sign that a recipient was added or removed.
    EXPECT_TRUE(ApplySubscriptions(c.bytes, entries)) << c.name;
    EXPECT_EQ(entries[0].recipients, c.sales) << c.name;
    EXPECT_EQ(entries[1].recipients, c.other) << c.name;
    EXPECT_EQ(entries[2].recipients, std::vector<std::string>{"second"}) << c.name;
  }
}

class AutoCcFiles : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
};

TEST_F(AutoCcFiles, SubscriptionsMergedAndRemovedAfterTheSave) {
  WriteFile(dir_ / "autocc.dat", "Originator0=sales\r\nMailList0=Yes\r\nRecipient0=bob");
  // The two names are in different cases on purpose: the files are found in the directory whatever
  // their case.
  WriteFile(dir_ / "SUBSCRBE.DAT", "sales=+ann\r\n");
  AutoCcList list = ReadAutoCcFile(dir_.path());
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].recipients, (std::vector<std::string>{"ann", "bob"}));
  EXPECT_TRUE(WriteAutoCcFile(dir_.path(), list).written);
  // Once ann is saved in the AutoCC file the subscription has done its work. Left in place, it
  // would be applied again at the next read and could undo a later removal.
  EXPECT_FALSE(PathExists(dir_ / "SUBSCRBE.DAT"));
  // The save goes to the name found on disk; a second file beside it would leave two lists
  // differing only in case.
  EXPECT_FALSE(PathExists(dir_ / "AUTOCC.DAT"));
  EXPECT_EQ(
      ReadFile(dir_ / "autocc.dat"),
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nApplyInbound0=No\r\nApplyLocal0=No\r\n"
      "Recipient0=ann\r\nRecipient0=bob\r\n");
}

TEST_F(AutoCcFiles, ChangedSubscriptionsAreKept) {
  WriteFile(dir_ / "AUTOCC.DAT", "Originator0=sales\r\n");
  WriteFile(dir_ / "Subscrbe.dat", "sales=+ann\r\n");
  AutoCcList list = ReadAutoCcFile(dir_.path());
  // The line for bob arrives after the read, so it is in no entry. Removing the file after the
  // save would lose it, and the stamp taken at the read is what shows the change.
  WriteFile(dir_ / "Subscrbe.dat", "sales=+ann\r\nsales=+bob\r\n");
  EXPECT_TRUE(WriteAutoCcFile(dir_.path(), list).written);
  EXPECT_TRUE(PathExists(dir_ / "Subscrbe.dat"));
}

// Reading stops at the long Recipient line, so Originator1 is never reached and sales has no
// recipients. Writing this list back would destroy both, and merging into it would use up
// subscriptions for a list that cannot be saved.
TEST_F(AutoCcFiles, CutShortFileIsNeitherMergedNorRewritten) {
  const std::string original =
      "Originator0=sales\r\nRecipient0=" + std::string(1024, 'x') + "\r\nOriginator1=b\r\n";
  WriteFile(dir_ / "AUTOCC.DAT", original);
  WriteFile(dir_ / "Subscrbe.dat", "sales=+ann\r\n");
  AutoCcList list = ReadAutoCcFile(dir_.path());
  EXPECT_TRUE(list.cut_short);
  EXPECT_EQ(list.warnings, std::vector<Warning>{CutShortWarning(kAutoCcFileName)});
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_TRUE(list.entries[0].recipients.empty());
  EXPECT_FALSE(WriteAutoCcFile(dir_.path(), list).written);
  EXPECT_EQ(ReadFile(dir_ / "AUTOCC.DAT"), original);
  EXPECT_TRUE(PathExists(dir_ / "Subscrbe.dat"));
}

TEST_F(AutoCcFiles, WriteFailureKeepsSubscriptions) {
  WriteFile(dir_ / "Subscrbe.dat", "sales=+ann\r\n");
  testing_support::MakeDirs(dir_ / "AUTOCC.DAT");  // a directory cannot be replaced
  WriteFile(dir_ / "a.dat", "Originator0=sales\r\n");
  AutoCcList list = ParseAutoCcFile("Originator0=sales\r\n");
  ConsumedFile sub;
  // The stamp matches the file as it stands, so the failed write is the one reason left for
  // keeping the subscriptions.
  ASSERT_TRUE(StampFile(dir_ / "Subscrbe.dat", sub));
  list.subscriptions = sub;
  SaveResult result = WriteAutoCcFile(dir_.path(), list);
  EXPECT_FALSE(result.written);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].title, kWriteFileTitle);
  EXPECT_TRUE(PathExists(dir_ / "Subscrbe.dat"));
}

TEST(ParseParseFile, ReadsBothListsByKey) {
  // The key decides the list and the section heading does not: From=FROM: stands under
  // [Destination] yet joins the source rules. A blank To value is kept as an empty rule, the blank
  // after "To " is dropped, and Cc is ignored.
  ParseRules rules = ParseParseFile(
      "[Source]\r\nFROM=SENDER:\r\n[Destination]\r\nto=CC:\r\nCc=x\r\nTo=   \r\nTo "
      "=TO:\r\nFrom=FROM:");
  EXPECT_EQ(rules.destination, (std::vector<std::string>{"CC:", "", "TO:"}));
  EXPECT_EQ(rules.source, (std::vector<std::string>{"SENDER:", "FROM:"}));
}

TEST(FormatParseFile, SectionsAndRoundTrip) {
  std::vector<std::string> to = {"TO:", "CC:"}, from = {"FROM:"};
  std::string bytes = FormatParseFile(to, from);
  EXPECT_EQ(bytes, "[Destination]\r\nTo=TO:\r\nTo=CC:\r\n\r\n[Source]\r\nFrom=FROM:\r\n");
  ParseRules back = ParseParseFile(bytes);
  EXPECT_EQ(back.destination, to);
  EXPECT_EQ(back.source, from);
  // Both headings are written even when there are no rules.
  EXPECT_EQ(FormatParseFile({}, {}), "[Destination]\r\n\r\n[Source]\r\n");
}

TEST(ListFiles, OverLongLineIsReportedByEveryReader) {
  std::string line = "X=" + std::string(1030, 'y') + "\r\n";
  EXPECT_TRUE(ParseAliasFile(line).cut_short);
  EXPECT_TRUE(ParseParseFile(line).cut_short);
  EXPECT_EQ(ParseParseFile(line).warnings, std::vector<Warning>{CutShortWarning(kParseFileName)});
  // A map without a partner yields no entry, but that is not the same as a file cut short.
  EXPECT_FALSE(ParseAliasFile("AliasMap1=a\r\n").cut_short);
}

TEST(ListFiles, ExistingFileRewrittenUnderItsOwnName) {
  testing_support::TempDir dir;
  WriteFile(dir / "alias.dat", "AliasMap1=a\r\nAlias1=b\r\n");
  AliasList list = ReadAliasFile(dir.path());
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_TRUE(WriteAliasFile(dir.path(), list.entries).written);
  EXPECT_EQ(ReadFile(dir / "alias.dat"), "[Aliasing]\r\nAliasMap1=a\r\nAlias1=b\r\n");
  EXPECT_FALSE(PathExists(dir / "ALIAS.DAT"));
  // No parse file exists yet, so this one is created under the upper-case default name.
  EXPECT_TRUE(WriteParseFile(dir.path(), {"TO:"}, {}).written);
  EXPECT_EQ(ReadFile(dir / "PARSE.DAT"), "[Destination]\r\nTo=TO:\r\n\r\n[Source]\r\n");
}

}  // namespace
}  // namespace tovik
