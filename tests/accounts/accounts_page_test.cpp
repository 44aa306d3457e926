/*
 * Drives the accounts page as a user would, by typing, clicking and selecting rows, then checks
 * its controls, its accounts() and the files on disk. The page reads USERS.DAT while it opens, so
 * a test puts its files in place before that. Add and Set change only the accounts in memory, and
 * OnApply brings them to the disk. Tests with a table of cases build a new PageRig for each case,
 * so that no file, message or selection carries over to the next.
 */
#include "admin/accounts/accounts_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "admin/accounts/password_encoding.h"
#include "admin/accounts/read_progress.h"
#include "admin/core/file_warnings.h"
#include "tests/accounts/page_rig.h"

namespace tovik {
namespace {

using P = CPropPageAccounts;
using testing_support::PageRig;
using testing_support::PathExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// bob stands first in the file but ann sorts before him, so in the page row 0 is ann and row 1 is
// bob. ann has no full name and no password, and neither account has an entry that enables it.
constexpr char kTwoAccounts[] =
    "[UserNames]\r\nEMailName1=bob\r\nFullName1=Bob B\r\nDirectory1=BOB\r\nPassword1=ABCDEF\r\n"
    "EMailName2=ann\r\nDirectory2=ANN\r\n";

// The number of accounts in the USERS.DAT of `r`.
int UsersDatCount(const PageRig<P>& r) {
  std::string file = ReadFile(r.config() + "USERS.DAT");
  int n = 0;
  // Counts each place where the key text occurs; searching on from `at + 1` steps past the one
  // just found. The text would be counted inside a value too, so test names must not contain it.
  for (size_t at = file.find("EMailName"); at != std::string::npos;
       at = file.find("EMailName", at + 1))
    ++n;
  return n;
}

class AccountsPage : public ::testing::Test {
 protected:
  // An empty `users_dat` writes no file at all, so the page then opens without a USERS.DAT. The
  // page returned is used interchangeably with rig.page.
  P& Open(const std::string& users_dat = kTwoAccounts) {
    if (!users_dat.empty()) WriteFile(rig.config() + "USERS.DAT", users_dat);
    return rig.Open(settings);
  }
  // Stops short of Set: the account is then in the list with its defaults, and the detail fields
  // wait for the caller's input.
  void Add(const std::string& name) {
    rig.page.UserTypeText(P::kIdLoginName, name);
    rig.page.UserClick(P::kIdAdd);
  }
  // Selects as a mouse click does, which fills the detail fields; passing false for mouse_click
  // only moves the selection.
  void Click(int row) { rig.page.UserSelectRows(P::kIdList, {row}); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& a : rig.page.accounts()) out.push_back(a.login_name);
    return out;
  }
  std::string UsersDat() const { return ReadFile(rig.config() + "USERS.DAT"); }

  // Declared before the rig, so it is built first and outlives it.
  GlobalSettings settings = PageRig<P>::Defaults();
  PageRig<P> rig;
};

TEST_F(AccountsPage, ListShowsTheAccountsInOrderWithTheirHolders) {
  P& page = Open();
  const auto& list = page.Ctl(P::kIdList).list;
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Column(0).header, "Account Name");
  EXPECT_EQ(list.Column(1).header, "Account Holder");
  // The file has bob first, so this order comes from sorting, not from reading.
  EXPECT_EQ(list.Text(0, 0), "ann");
  EXPECT_EQ(list.Text(1, 0), "bob");
  EXPECT_EQ(list.Text(1, 1), "Bob B");
  // Reading alone must not count as a change, or every OnApply would rewrite the file.
  EXPECT_FALSE(page.modified());
  EXPECT_TRUE(rig.Messages().empty());
}

// Two directory names are in play. The field proposes one without the dot, j.smith giving jsmith,
// while the account itself starts with the dot kept. Both are cut to eight characters, so
// Christopher gives Christop either way, once the blanks around the typed name are gone.
TEST_F(AccountsPage, AddProposesTheMailStoreAndSetStoresIt) {
  struct Case {
    std::string typed, name, proposed, default_directory;
  } cases[] = {
      {"j.smith", "j.smith", "jsmith", "j.smith"},
      {"  Christopher ", "Christopher", "Christop", "Christop"},
  };
  for (const auto& c : cases) {
    PageRig<P> r;
    P& page = r.Open();
    page.UserTypeText(P::kIdLoginName, c.typed);
    page.UserClick(P::kIdAdd);
    const auto& list = page.Ctl(P::kIdList).list;
    ASSERT_EQ(list.RowCount(), 1) << c.name;
    EXPECT_EQ(list.Text(0), c.name);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(page.GetDlgItemText(P::kIdMailboxName), c.name);
    EXPECT_EQ(page.GetDlgItemText(P::kIdMailStore), c.proposed);
    EXPECT_EQ(page.GetDlgItemText(P::kIdLoginName), "");
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdEnabled), 1);
    EXPECT_EQ(page.FocusId(), P::kIdFullName);
    EXPECT_TRUE(page.modified());
    // Until Set the account holds the defaults of an added account.
    EXPECT_EQ(page.accounts()[0].mailbox_directory, c.default_directory);
    EXPECT_TRUE(page.accounts()[0].enabled);
    // Set takes the field over into the account, so j.smith's directory changes from j.smith to
    // jsmith here.
    page.UserClick(P::kIdSet);
    EXPECT_EQ(page.accounts()[0].mailbox_directory, c.proposed);
    EXPECT_EQ(page.FocusId(), P::kIdLoginName);
  }
}

// A name of blanks counts as empty, and BOB and Ann count as listed because names are compared
// without regard to case.
TEST_F(AccountsPage, AddIgnoresEmptyAndListedNames) {
  for (const char* typed : {"", "   ", "BOB", "Ann"}) {
    PageRig<P> r;
    WriteFile(r.config() + "USERS.DAT", kTwoAccounts);
    P& page = r.Open();
    page.UserTypeText(P::kIdLoginName, typed);
    page.UserClick(P::kIdAdd);
    EXPECT_EQ(page.Ctl(P::kIdList).list.RowCount(), 2) << typed;
    EXPECT_FALSE(page.modified()) << typed;
    EXPECT_TRUE(r.Messages().empty());
  }
}

TEST_F(AccountsPage, AddInsertsAtTheSortedPlace) {
  Open();
  // Carl lands after bob only when case is ignored; by byte value the capital C would come before
  // every lower-case name.
  Add("Carl");
  // Added second but sorted first: the selection has to move from Carl, now at row 3, up to row 0.
  Add("alf");
  EXPECT_EQ(Names(), (std::vector<std::string>{"alf", "ann", "bob", "Carl"}));
  const auto& list = rig.page.Ctl(P::kIdList).list;
  // The tests use a row number as an index into accounts() as well, so the list and the vector
  // must stay in step after each insertion.
  for (int row = 0; row < list.RowCount(); ++row) EXPECT_EQ(list.Text(row), Names()[row]);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(list.FocusedRow(), 0);
}

// With the batch box on, forwarding and its address carry over to the next account, while what
// belongs to one person does not: the names are filled from the new login name and the password is
// emptied.
TEST_F(AccountsPage, BatchProcessingKeepsTheDetailsForTheNextAccount) {
  P& page = Open();
  page.UserClick(P::kIdBatch);
  Add("first");
  page.UserClick(P::kIdForwarding);
  page.UserTypeText(P::kIdForwardTo, "desk@example.org");
  page.UserTypeText(P::kIdPassword, "secret");
  page.UserClick(P::kIdSet);
  Add("Mary Jones");
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdForwarding), 1);
  EXPECT_EQ(page.GetDlgItemText(P::kIdForwardTo), "desk@example.org");
  EXPECT_EQ(page.GetDlgItemText(P::kIdFullName), "Mary Jones");
  EXPECT_EQ(page.GetDlgItemText(P::kIdNotifyName), "Mary Jones");
  EXPECT_EQ(page.GetDlgItemText(P::kIdPassword), "");
  EXPECT_EQ(page.GetDlgItemText(P::kIdLoginName), "");
  // The first eight characters of Mary Jones, the blank counted as one of them.
  EXPECT_EQ(page.GetDlgItemText(P::kIdMailStore), "Mary Jon");
  // Without batch processing the details start afresh.
  page.UserClick(P::kIdBatch);
  Add("third");
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdForwarding), 0);
  EXPECT_EQ(page.GetDlgItemText(P::kIdForwardTo), "");
  EXPECT_EQ(page.GetDlgItemText(P::kIdFullName), "");
}

// Follows a password from the field through Set into the account and on into the file. The encoded
// flag tells whether the account holds text as stored in USERS.DAT or a plain password that still
// has to be encoded on writing.
TEST_F(AccountsPage, SetPasswordCases) {
  struct Case {
    const char* what;
    bool from_file;  // bob, read with the stored text ABCDEF; else a new account "neu"
    const char* typed;
    const char* default_password;
    const char* password;
    bool encoded;
  } cases[] = {
      {"empty, no default: the login name", false, "", "", "neu", false},
      {"empty, a default: the default", false, "", "Start1", "Start1", false},
      {"stored text untouched: kept", true, nullptr, "", "ABCDEF", true},
      {"typed anew: plain", true, "n3w", "", "n3w", false},
  };
  for (const auto& c : cases) {
    PageRig<P> r;
    WriteFile(r.config() + "USERS.DAT", kTwoAccounts);
    P& page = r.Open();
    page.UserTypeText(P::kIdDefaultPassword, c.default_password);
    // bob is at row 1; the new account neu sorts after ann and bob and so comes to row 2.
    int row = 1;
    if (c.from_file) {
      page.UserSelectRows(P::kIdList, {1});
      EXPECT_EQ(page.GetDlgItemText(P::kIdPassword), "ABCDEF") << c.what;
    } else {
      page.UserTypeText(P::kIdLoginName, "neu");
      page.UserClick(P::kIdAdd);
      row = 2;
    }
    // A null `typed` leaves the field as the page filled it, which is how the stored text stays
    // untouched; an empty string is typed as an empty password.
    if (c.typed) page.UserTypeText(P::kIdPassword, c.typed);
    page.UserClick(P::kIdSet);
    const UserAccount& a = page.accounts()[static_cast<size_t>(row)];
    EXPECT_EQ(a.password, c.password) << c.what;
    EXPECT_EQ(a.password_encoded, c.encoded) << c.what;
    // Set also shows the outcome: for an empty field without a default, neu appears in it.
    EXPECT_EQ(page.GetDlgItemText(P::kIdPassword), c.password) << c.what;
    page.OnApply();
    // Text already encoded must be written as it is, since encoding ABCDEF again would change the
    // password. A plain one is encoded together with the login name.
    std::string stored = c.encoded ? c.password : EncodeAccountPassword(a.login_name, c.password);
    // The equals sign and the line end around the text make the whole value match, not just a part
    // of a longer one.
    EXPECT_NE(ReadFile(r.config() + "USERS.DAT").find("=" + stored + "\r\n"), std::string::npos)
        << c.what;
  }
}

TEST_F(AccountsPage, ClickShowsTheAccountAndTakesTheSettingsOver) {
  P& page = Open();
  page.UserTypeText(P::kIdDefaultPassword, "Start1");
  page.UserTypeText(P::kIdWelcomeFile, "/srv/welcome.txt");
  // The box starts ticked, so this one click clears it and TakeBack gives 0 below.
  page.UserClick(P::kIdCreateWelcome);
  page.UserSelectRows(P::kIdList, {1}, /*mouse_click=*/false);
  EXPECT_EQ(page.GetDlgItemText(P::kIdMailboxName), "");  // the keyboard fills nothing
  Click(1);
  EXPECT_EQ(page.GetDlgItemText(P::kIdMailboxName), "bob");
  EXPECT_EQ(page.GetDlgItemText(P::kIdFullName), "Bob B");
  EXPECT_EQ(page.GetDlgItemText(P::kIdMailStore), "BOB");
  // bob's entry in the file has nothing that enables him, so he shows as disabled, whereas an
  // account made with Add starts enabled.
  EXPECT_EQ(page.IsDlgButtonChecked(P::kIdEnabled), 0);
  // A fresh settings object, so the typed values found in it can only have come through TakeBack.
  GlobalSettings back;
  page.TakeBack(back);
  EXPECT_EQ(back.accounts.DefaultPassword, "Start1");
  EXPECT_EQ(back.accounts.WelcomeFile, "/srv/welcome.txt");
  EXPECT_EQ(back.accounts.CreateWelcome, 0);
}

// Set finds its account by the mailbox name shown in the details, not by the selected row. Here
// the details show bob while the keyboard has moved the selection to ann, and ann must stay as she
// was.
TEST_F(AccountsPage, SetChangesTheNamedAccountWhicheverRowIsSelected) {
  P& page = Open();
  Click(1);  // bob
  page.UserSelectRows(P::kIdList, {0}, false);
  page.UserTypeText(P::kIdFullName, "Robert");
  page.UserClick(P::kIdSet);
  EXPECT_EQ(page.accounts()[1].full_name, "Robert");
  EXPECT_EQ(page.Ctl(P::kIdList).list.Text(1, 1), "Robert");
  EXPECT_EQ(page.accounts()[0].full_name, "");
}

// Removes a few rows and then many, selected out of order. Deleting a row shifts those below it,
// so a removal that went by stale row numbers would leave the wrong accounts behind.
TEST_F(AccountsPage, RemoveDeletesEverySelectedRowAndKeepsTheMailboxes) {
  struct Case {
    int accounts;
    std::vector<int> selected;
  } cases[] = {{3, {0, 2}}, {200, {}}};
  // The three loops select rows 0, 4, 8 and so on, then 1, 5, 9, then 2, 6, 10. That makes 150 of
  // 200 rows in unsorted order and leaves the 50 rows 3, 7, 11 up to 199.
  for (int i = 0; i < 200; i += 4) cases[1].selected.push_back(i);
  for (int i = 1; i < 200; i += 4) cases[1].selected.push_back(i);
  for (int i = 2; i < 200; i += 4) cases[1].selected.push_back(i);
  for (const auto& c : cases) {
    PageRig<P> r;
    std::string file = "[UserNames]\r\n";
    for (int i = 0; i < c.accounts; ++i) {
      char name[16];
      // Three digits with leading zeros make the sorted order equal the numeric one, so row 12 is
      // u012.
      std::snprintf(name, sizeof name, "u%03d", i);
      file += "EMailName" + std::to_string(i) + "=" + name + "\r\nDirectory" + std::to_string(i) +
              "=" + name + "\r\n";
      testing_support::MakeDirs(r.users() + name);
    }
    WriteFile(r.config() + "USERS.DAT", file);
    P& page = r.Open();
    // A mouse click first fills the details with an account about to be removed; otherwise the
    // check for an empty mailbox name below would prove nothing.
    page.UserSelectRows(P::kIdList, {c.selected.back()});
    page.UserSelectRows(P::kIdList, c.selected, false);
    page.UserClick(P::kIdRemove);
    const auto& list = page.Ctl(P::kIdList).list;
    ASSERT_EQ(list.RowCount(), c.accounts - static_cast<int>(c.selected.size()));
    ASSERT_EQ(page.accounts().size(), static_cast<size_t>(list.RowCount()));
    for (int row = 0; row < list.RowCount(); ++row)
      EXPECT_EQ(list.Text(row), page.accounts()[static_cast<size_t>(row)].login_name);
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_EQ(page.GetDlgItemText(P::kIdMailboxName), "");
    EXPECT_TRUE(page.modified());
    page.OnApply();
    EXPECT_EQ(UsersDatCount(r), list.RowCount());
    // Row 0 is selected in both cases, so u000 is a removed account whose directory must still be
    // there.
    EXPECT_TRUE(PathExists(r.users() + "u000"));
  }
}

TEST_F(AccountsPage, ApplyWritesOnlyWhenModified) {
  // The comment line would not survive a rewrite, so finding the file unchanged shows that nothing
  // was written.
  const std::string odd = std::string(kTwoAccounts) + "; a comment the page would drop\r\n";
  Open(odd);
  rig.page.OnApply();
  EXPECT_EQ(UsersDat(), odd);
  // ann's mailbox directory does not exist, yet an apply without changes does not make it either.
  EXPECT_FALSE(PathExists(rig.users() + "ANN"));
}

// An update file in the users directory is merged while the page opens. The merged data is then
// only in memory, so the page has to count as modified for OnApply to save it.
TEST_F(AccountsPage, MergedUpdateFileCountsAsModified) {
  WriteFile(rig.users() + "ANN.upd", "ACCOUNT=ANN\r\nFULLNAME=Ann Smith\r\n");
  P& page = Open();
  EXPECT_TRUE(page.modified());
  EXPECT_EQ(page.Ctl(P::kIdList).list.Text(0, 1), "Ann Smith");
  page.OnApply();
  // ann is the first row but is written under number 2, the higher of the two numbers.
  EXPECT_NE(UsersDat().find("FullName2=Ann Smith\r\n"), std::string::npos);
  // The update file goes once its content is in USERS.DAT; after a failed write it has to stay.
  EXPECT_FALSE(PathExists(rig.users() + "ANN.upd"));
}

// The override file replaces the body only: the header is still put in front, and the text keeps
// its own line ends.
TEST_F(AccountsPage, WelcomeMessageAsWritten) {
  const std::string header =
      "From: TovikServer\r\nTo: Ann Smith\r\nSubject: Welcome to the E-Mail system\r\n\r\n";
  const std::string built_in =
      "Hello, this message has been sent to you by the e-mail server.  I am\r\n"
      "writing to welcome you to the e-mail system.  Here is some information\r\n"
      "that you may like to know regarding your e-mail account.  These details\r\n"
      "may prove useful to your network administrator if you have problems\r\n"
      "sending or retrieving messages.\r\n"
      "\r\n"
      "Your real name is recorded as Ann Smith\r\n"
      "Your POP login name is ann\r\n"
      "Your mailbox directory is ANN\r\n";
  struct Case {
    const char* what;
    bool create;
    const char* override_text;  // nullptr: no override file
    std::string message;        // empty: no message file
  } cases[] = {
      {"built-in body", true, nullptr, header + built_in},
      {"override file", true, "Welcome aboard.\n", header + "Welcome aboard.\n"},
      {"box off", false, nullptr, ""},
  };
  for (const auto& c : cases) {
    PageRig<P> r;
    P& page = r.Open();
    if (c.override_text) {
      WriteFile(r.dir / "welcome.txt", c.override_text);
      page.UserTypeText(P::kIdWelcomeFile, r.dir / "welcome.txt");
    }
    // The box starts ticked, so a click is needed only for the case without a message.
    if (!c.create) page.UserClick(P::kIdCreateWelcome);
    page.UserTypeText(P::kIdLoginName, "ann");
    page.UserClick(P::kIdAdd);
    page.UserTypeText(P::kIdFullName, "Ann Smith");
    // Replaces the proposed directory; the text typed here names both the directory on disk and
    // the one in the message.
    page.UserTypeText(P::kIdMailStore, "ANN");
    page.UserClick(P::kIdSet);
    page.OnApply();
    // The mailbox directory is made in each case, with the welcome box off too.
    EXPECT_TRUE(PathExists(r.users() + "ANN")) << c.what;
    // With the box off this expects an empty text, which relies on ReadFile giving one for a file
    // that is not there.
    EXPECT_EQ(ReadFile(r.users() + "ANN/00000000.MSG"), c.message) << c.what;
    EXPECT_FALSE(PathExists(r.users() + "ANN/00000000.LCK")) << c.what;
    EXPECT_TRUE(r.Messages().empty()) << c.what;
  }
}

TEST_F(AccountsPage, MailboxWarningsAreShown) {
  P& page = Open("");
  Add("eve");
  // Seen from the users directory, this name leads to a directory beside it, so the page must warn
  // and make nothing there.
  page.UserTypeText(P::kIdMailStore, "../eve");
  page.UserClick(P::kIdSet);
  page.OnApply();
  ASSERT_EQ(rig.ui.messages().size(), 1u);
  EXPECT_EQ(rig.ui.messages()[0].request.title, kMailboxNameTitle);
  EXPECT_EQ(rig.ui.messages()[0].request.icon, ui::Icon::Warning);
  EXPECT_FALSE(PathExists(rig.dir / "eve"));
}

TEST_F(AccountsPage, WriteFailureIsShownAndTheUpdateFileKept) {
  // Merging this update makes the page modified, which gives OnApply something to write.
  WriteFile(rig.users() + "ANN.upd", "ACCOUNT=ann\r\nNOTIFY=YES\r\n");
  P& page = Open();
  // A directory in the way of the replacement makes the write fail.
  std::filesystem::remove(rig.config() + "USERS.DAT");
  // The directory x inside keeps USERS.DAT from being an empty directory.
  testing_support::MakeDirs(rig.config() + "USERS.DAT/x");
  // That is another program's change too: replacing it is allowed, and then fails.
  rig.ui.QueueAnswers({ui::Answer::Yes});
  // True although the write failed: the failure is told by a message, not by the result.
  EXPECT_TRUE(page.OnApply());
  ASSERT_EQ(rig.ui.messages().size(), 2u);
  EXPECT_EQ(rig.ui.messages()[0].request.title, kFileChangedTitle);
  EXPECT_EQ(rig.ui.messages()[1].request.title, kWriteFileTitle);
  EXPECT_TRUE(PathExists(rig.users() + "ANN.upd"));
  // No mailbox is made for an account whose entry did not reach USERS.DAT.
  EXPECT_FALSE(PathExists(rig.users() + "ANN"));
}

TEST_F(AccountsPage, ReadingUsersWindowShowsEachPhase) {
  Open();
  EXPECT_EQ(rig.ui.captions, std::vector<std::string>{"Reading Users"});
  EXPECT_EQ(rig.ui.phases,
            (std::vector<std::string>{kPhaseScanning, kPhaseLoading, kPhaseChecking}));
  EXPECT_EQ(rig.ui.closed, 1);

  // Without a USERS.DAT there is nothing to read, so the window does not appear at all.
  PageRig<P> without_file;
  without_file.Open();
  EXPECT_TRUE(without_file.ui.captions.empty());
}

// After a cancelled reading the page may hold only some of the accounts, and writing those would
// lose the rest. It therefore turns unwritable, whichever phase was cancelled.
TEST_F(AccountsPage, CancelledReadingIsToldOnceAndNothingIsRewritten) {
  std::string file = "[UserNames]\r\n";
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    file += "EMailName" + n + "=user" + n + "\r\nFullName" + n + "=User " + n + "\r\nDirectory" +
            n + "=U" + n + "\r\n";
  }
  for (const char* phase : {kPhaseScanning, kPhaseLoading, kPhaseChecking}) {
    PageRig<P> r;
    WriteFile(r.config() + "USERS.DAT", file);
    WriteFile(r.users() + "U299.upd", "ACCOUNT=user299\r\nFULLNAME=Changed\r\n");
    // Set before Open, because the reading runs inside it.
    r.ui.cancel_in = phase;
    P& page = r.Open();
    EXPECT_FALSE(page.writable()) << phase;
    EXPECT_EQ(r.ui.closed, 1) << phase;
    ASSERT_EQ(r.Messages(), std::vector<std::string>{P::kMsgReadingCancelled}) << phase;
    // Adding an account gives OnApply a change it would otherwise save.
    page.UserTypeText(P::kIdLoginName, "newcomer");
    page.UserClick(P::kIdAdd);
    EXPECT_TRUE(page.OnApply()) << phase;  // the other pages still save
    EXPECT_EQ(ReadFile(r.config() + "USERS.DAT"), file) << phase;
    EXPECT_TRUE(PathExists(r.users() + "U299.upd")) << phase;
    EXPECT_FALSE(PathExists(r.users() + "newcomer")) << phase;
    // Still only the message from the reading; OnApply adds no second one.
    EXPECT_EQ(r.Messages().size(), 1u) << phase;
  }
}

TEST_F(AccountsPage, CutShortFileIsWarnedAboutAndKept) {
  // The overlong FullName2 line brings on the warning, and carl's entry stands after it, where a
  // rewrite from an incomplete reading could lose it.
  const std::string file =
      std::string(kTwoAccounts) + "FullName2=" + std::string(1100, 'x') + "\r\nEMailName3=carl\r\n";
  P& page = Open(file);
  ASSERT_EQ(rig.ui.messages().size(), 1u);
  EXPECT_EQ(rig.ui.messages()[0].request.text, CutShortWarning("USERS.DAT").text);
  // A change that would normally be saved, to show that the file is kept even then.
  Add("dora");
  page.OnApply();
  EXPECT_EQ(UsersDat(), file);
  EXPECT_FALSE(PathExists(rig.users() + "dora"));
}

}  // namespace
}  // namespace tovik
