/*
 * Drives the aliasing, AutoCC and parsing rule pages by typed text, selections and clicks, then
 * checks the controls, the data the page holds and the files on disk. Files go into the rig's
 * config directory before the page is opened, because opening is what reads them, and OnApply
 * writes the result back. Set, Remove and the copy commands work on the current selection, so a
 * test has to select, type and click in that order. The rig collects the messages shown, which
 * separates a silent refusal from a warning.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parser_page.h"
#include "admin/core/admin_app.h"
#include "admin/core/file_warnings.h"
#include "tests/accounts/page_rig.h"

namespace tovik {
namespace {

using testing_support::PageRig;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The cells of one column from top to bottom, so a single comparison covers the number of rows,
// their order and their text.
std::vector<std::string> Column(const ui::Dialog& page, int id, int column = 0) {
  const auto& list = page.Ctl(id).list;
  std::vector<std::string> out;
  for (int row = 0; row < list.RowCount(); ++row) out.push_back(list.Text(row, column));
  return out;
}

using Strings = std::vector<std::string>;

// ---- Aliasing

TEST(AliasPage, CommandsAndTheFileWritten) {
  using P = CPropPageAlias;
  PageRig<P> r;
  WriteFile(r.config() + "alias.dat",
            "Alias1=jsmith\r\nAliasMap1=sales\r\nAliasMap2=help\r\nAlias2=bob\r\n");
  P& page = r.Open();
  EXPECT_EQ(Column(page, P::kIdList, 0), (Strings{"sales", "help"}));
  EXPECT_EQ(Column(page, P::kIdList, 1), (Strings{"jsmith", "bob"}));

  // The first is held already as sales; the other two are empty once the blanks are dropped.
  for (const char* refused : {"Sales", "  ", ""}) {
    page.UserTypeText(P::kIdNewAlias, refused);
    page.UserClick(P::kIdAdd);
  }
  EXPECT_EQ(page.Ctl(P::kIdList).list.RowCount(), 2);

  page.UserTypeText(P::kIdNewAlias, " info ");
  page.UserClick(P::kIdAdd);
  EXPECT_EQ(Column(page, P::kIdList, 0), (Strings{"sales", "help", "info"}));
  // Add leaves the new row selected and the focus in the name field, so a name can be typed and
  // Set at once. Set then returns the focus to the new alias field, ready for the next one.
  EXPECT_EQ(page.Ctl(P::kIdList).list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(page.GetDlgItemText(P::kIdAlias), "info");
  EXPECT_EQ(page.GetDlgItemText(P::kIdNewAlias), "");
  EXPECT_EQ(page.FocusId(), P::kIdName);
  // Set keeps the trailing blank, unlike Add, which trimmed " info ". It is still there in the
  // file checked below.
  page.UserTypeText(P::kIdName, "ann ");
  page.UserClick(P::kIdSet);
  EXPECT_EQ(page.FocusId(), P::kIdNewAlias);

  page.UserSelectRows(P::kIdList, {1});
  EXPECT_EQ(page.GetDlgItemText(P::kIdName), "bob");
  EXPECT_EQ(page.GetDlgItemText(P::kIdAlias), "help");
  // Both rows must go in one Remove. Taking out row 0 moves the other up, so a plain walk from the
  // top would hit info instead of help.
  page.UserSelectRows(P::kIdList, {0, 1});
  page.UserClick(P::kIdRemove);
  EXPECT_EQ(page.GetDlgItemText(P::kIdAlias), "");

  page.UserTypeText(P::kIdNewAlias, "unset");
  page.UserClick(P::kIdAdd);
  EXPECT_TRUE(page.OnApply());
  // Numbers are given afresh from one: info was the third row and is now AliasMap1. The alias
  // without a name is written too, with an empty Alias2 line.
  EXPECT_EQ(ReadFile(r.config() + "alias.dat"),
            "[Aliasing]\r\nAliasMap1=info\r\nAlias1=ann \r\nAliasMap2=unset\r\nAlias2=\r\n");
  EXPECT_TRUE(r.Messages().empty());
}

TEST(AliasPage, CutShortFileIsWarnedAboutAndKept) {
  using P = CPropPageAlias;
  PageRig<P> r;
  // The page can show a=b but not the over-long Alias2 line. Writing what it holds would lose that
  // line, so OnApply has to leave the file alone even after an Add.
  const std::string file = "AliasMap1=a\r\nAlias1=b\r\nAlias2=" + std::string(1030, 'x') + "\r\n";
  WriteFile(r.config() + "ALIAS.DAT", file);
  P& page = r.Open();
  EXPECT_EQ(r.Messages(), Strings{CutShortWarning(kAliasFileName).text});
  page.UserTypeText(P::kIdNewAlias, "new");
  page.UserClick(P::kIdAdd);
  page.OnApply();
  EXPECT_EQ(ReadFile(r.config() + "ALIAS.DAT"), file);
  // Still the single warning from opening the page; applying does not add another.
  EXPECT_EQ(r.Messages().size(), 1u);
}

// ---- AutoCC

class FakeChoices : public MailingListChoices {
 public:
  // Both kinds of call go into one list with a sign in front, so a test can check their order as
  // well as their number.
  void MailingListMarked(const std::string& a) override { calls.push_back("+" + a); }
  void MailingListUnmarked(const std::string& a) override { calls.push_back("-" + a); }
  Strings calls;
};

class AutoCcPage : public ::testing::Test {
 protected:
  using P = CPropPageAutoCC;
  // An empty string means no AUTOCC.DAT is written, not an empty one. The choices object is handed
  // over before the page is opened, so it is in place during set-up. A test that needs a
  // subscription file must write it before calling this.
  P& Open(const std::string& autocc) {
    if (!autocc.empty()) WriteFile(r.config() + "AUTOCC.DAT", autocc);
    r.page.SetMailingListChoices(&choices);
    return r.Open();
  }
  void Type(int id, const std::string& text, int button) {
    r.page.UserTypeText(id, text);
    r.page.UserClick(button);
  }
  PageRig<P> r;
  FakeChoices choices;
};

// Add leaves the new entry selected, which is why the mark can be changed and Set without
// selecting a row first.
TEST_F(AutoCcPage, SetKeepsTheMailingListChoicesInStep) {
  P& page = Open("");
  Type(P::kIdNewAddress, "sales@x.org", P::kIdAdd);
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdMailingList), 0);
  EXPECT_EQ(page.FocusId(), P::kIdNewAddress);
  page.UserClick(P::kIdMailingList);
  page.UserClick(P::kIdSet);
  // A second Set with the mark unchanged reports it again: Set passes on the state of the mark,
  // not a change in it. Hence two "+" calls before the "-".
  page.UserClick(P::kIdSet);
  EXPECT_EQ(page.MailingListAddresses(), Strings{"sales@x.org"});
  page.UserClick(P::kIdMailingList);
  page.UserClick(P::kIdSet);
  EXPECT_EQ(choices.calls, (Strings{"+sales@x.org", "+sales@x.org", "-sales@x.org"}));
  EXPECT_TRUE(page.MailingListAddresses().empty());
  // With no entry selected Set does nothing.
  page.UserSelectRows(P::kIdAddressList, {});
  page.UserClick(P::kIdSet);
  EXPECT_EQ(choices.calls.size(), 3u);
}

TEST_F(AutoCcPage, CopyAddressesOfTheSelectedEntries) {
  P& page = Open(
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nRecipient0=ann\r\n"
      "Recipient0=bob\r\nOriginator1=help\r\nApplyLocal1=Yes\r\n");
  EXPECT_EQ(Column(page, P::kIdAddressList), (Strings{"sales", "help"}));
  EXPECT_EQ(page.AddressListTexts(), (Strings{"sales", "help"}));
  EXPECT_EQ(page.MailingListAddresses(), Strings{"sales"});

  page.UserSelectRows(P::kIdAddressList, {0});
  EXPECT_EQ(Column(page, P::kIdCopyList), (Strings{"ann", "bob"}));
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdMailingList), 1);
  page.UserSelectRows(P::kIdAddressList, {1});
  // With help selected the copy list must be emptied, or the copies of sales would seem to belong
  // to it.
  EXPECT_TRUE(Column(page, P::kIdCopyList).empty());
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdApplyLocal), 1);

  // Added to both selected entries, except where it is held already (ignoring case).
  page.UserSelectRows(P::kIdAddressList, {0, 1});
  // The blanks are dropped first. The first entry holds ann and stays as it is; the second holds
  // no copy and takes ANN in the case typed.
  Type(P::kIdNewCopy, " ANN ", P::kIdAddCopy);
  EXPECT_EQ(page.entries()[0].recipients, (Strings{"ann", "bob"}));
  EXPECT_EQ(page.entries()[1].recipients, Strings{"ANN"});
  EXPECT_EQ(page.GetDlgItemText(P::kIdNewCopy), "");
  EXPECT_EQ(page.FocusId(), P::kIdNewCopy);

  page.UserSelectRows(P::kIdAddressList, {0});
  // Row 1 of the copy list is bob, and he is taken from the page's entry as well as from the list
  // shown.
  page.UserSelectRows(P::kIdCopyList, {1});
  page.UserClick(P::kIdRemoveCopy);
  EXPECT_EQ(page.entries()[0].recipients, Strings{"ann"});
  EXPECT_EQ(Column(page, P::kIdCopyList), Strings{"ann"});

  // No entry selected: nothing is removed.
  page.UserSelectRows(P::kIdCopyList, {0});
  page.UserSelectRows(P::kIdAddressList, {}, false);
  page.UserClick(P::kIdRemoveCopy);
  EXPECT_EQ(page.entries()[0].recipients, Strings{"ann"});

  page.UserSelectRows(P::kIdAddressList, {1});
  page.UserClick(P::kIdRemove);
  EXPECT_EQ(Column(page, P::kIdAddressList), Strings{"sales"});
  EXPECT_EQ(page.entries().size(), 1u);
}

TEST_F(AutoCcPage, SubscriptionsMergedAtSetUpAndRemovedAfterTheWrite) {
  // The lines apply in order to ann, bob: carl goes to the front, ANN is held already, and bob is
  // taken out, which leaves carl, ann.
  WriteFile(r.config() + "Subscrbe.dat", "sales=+carl\r\nSALES=+ANN\r\nsales=-bob\r\n");
  P& page = Open(
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nRecipient0=ann\r\nRecipient0=bob\r\n");
  EXPECT_EQ(page.entries()[0].recipients, (Strings{"carl", "ann"}));
  // An entry added by hand starts with its three marks off, so the file has No for each of them.
  Type(P::kIdNewAddress, "help", P::kIdAdd);
  EXPECT_TRUE(page.OnApply());
  EXPECT_EQ(
      ReadFile(r.config() + "AUTOCC.DAT"),
      "[CCList]\r\nOriginator0=sales\r\nMailList0=Yes\r\nApplyInbound0=No\r\nApplyLocal0=No\r\n"
      "Recipient0=carl\r\nRecipient0=ann\r\nOriginator1=help\r\nMailList1=No\r\n"
      "ApplyInbound1=No\r\nApplyLocal1=No\r\n");
  EXPECT_FALSE(PathExists(r.config() + "Subscrbe.dat"));
}

TEST_F(AutoCcPage, CutShortSubscriptionsAreKept) {
  // The second line is too long and ends the reading, so carl is merged while dora is never seen.
  const std::string subs =
      "sales=+carl\r\nsales=+" + std::string(1100, 'x') + "\r\nsales=+dora\r\n";
  WriteFile(r.config() + "Subscrbe.dat", subs);
  P& page = Open("Originator0=sales\r\n");
  EXPECT_EQ(page.entries()[0].recipients, Strings{"carl"});
  EXPECT_EQ(r.Messages(), Strings{SubscriptionsCutShortWarning().text});
  page.OnApply();
  // Keeping the file is what saves dora. Applying it again does not double carl, since an address
  // already held is not added twice.
  EXPECT_EQ(ReadFile(r.config() + "Subscrbe.dat"), subs);
  EXPECT_NE(ReadFile(r.config() + "AUTOCC.DAT").find("Recipient0=carl"), std::string::npos);
}

// ---- Parsing rules

TEST(ParserPage, ToAndFromSwitchTheListShownAndEdited) {
  using P = CProgPageParser;
  PageRig<P> r;
  WriteFile(r.config() + "PARSE.DAT", kDefaultParseDat);
  P& page = r.Open();
  EXPECT_EQ(page.Rules(P::kIdDestinationList).size(), 9u);
  EXPECT_EQ(page.Rules(P::kIdSourceList).size(), 4u);
  EXPECT_EQ(page.GetCurSel(P::kIdRuleKind), 0);
  EXPECT_TRUE(page.Ctl(P::kIdDestinationList).visible);
  EXPECT_FALSE(page.Ctl(P::kIdSourceList).visible);
  EXPECT_TRUE(page.Template().Find(P::kIdSourceList)->style & ui::kStacked);

  // Each step picks a list, adds a rule to it and checks that the other list is hidden. The
  // repeated X-TO: step is deliberate: unlike aliases, equal rules may stand twice.
  struct Step {
    int choose;  // entry of the drop-down
    const char* rule;
    int shown, hidden;
  } steps[] = {
      {1, " X-FROM: ", P::kIdSourceList, P::kIdDestinationList},
      {0, "X-TO:", P::kIdDestinationList, P::kIdSourceList},
      {0, "X-TO:", P::kIdDestinationList, P::kIdSourceList},
  };
  for (const auto& s : steps) {
    page.UserSelectEntry(P::kIdRuleKind, s.choose);
    EXPECT_EQ(page.current_list(), s.choose);
    EXPECT_TRUE(page.Ctl(s.shown).visible);
    EXPECT_FALSE(page.Ctl(s.hidden).visible);
    page.UserTypeText(P::kIdRule, s.rule);
    page.UserClick(P::kIdAdd);
    EXPECT_EQ(page.GetDlgItemText(P::kIdRule), "");
    EXPECT_EQ(page.FocusId(), P::kIdRule);
  }
  Strings to = page.Rules(P::kIdDestinationList), from = page.Rules(P::kIdSourceList);
  EXPECT_EQ(Strings(to.end() - 2, to.end()), (Strings{"X-TO:", "X-TO:"}));
  EXPECT_EQ(from.back(), "X-FROM:");

  // Remove acts on the list shown only.
  page.UserSelectRows(P::kIdDestinationList, {0, 9, 10});
  page.UserSelectEntry(P::kIdRuleKind, 1);
  page.UserSelectRows(P::kIdSourceList, {4});
  page.UserClick(P::kIdRemove);
  EXPECT_EQ(page.Rules(P::kIdDestinationList).size(), 11u);
  EXPECT_EQ(page.Rules(P::kIdSourceList).size(), 4u);
  page.UserSelectEntry(P::kIdRuleKind, 0);
  // The selection made before the list was hidden is still there, so this click takes out its
  // three rows: 11 becomes 8.
  page.UserClick(P::kIdRemove);
  EXPECT_EQ(page.Rules(P::kIdDestinationList).size(), 8u);
  page.OnApply();
  // All three added rules are gone again, so the file differs from the default by the one rule
  // removed from row 0.
  std::string expected = kDefaultParseDat;
  expected.erase(expected.find("To=X-POP3-RCPT:\r\n"), std::string("To=X-POP3-RCPT:\r\n").size());
  EXPECT_EQ(ReadFile(r.config() + "PARSE.DAT"), expected);
}

TEST(ParserPage, DefaultFileIsWrittenBackByteForByte) {
  using P = CProgPageParser;
  PageRig<P> r;
  WriteFile(r.config() + "PARSE.DAT", kDefaultParseDat);
  // Reading and writing without an edit must change nothing, neither the order of the rules nor
  // the headings and line breaks.
  r.Open().OnApply();
  EXPECT_EQ(ReadFile(r.config() + "PARSE.DAT"), kDefaultParseDat);
}

}  // namespace
}  // namespace tovik
