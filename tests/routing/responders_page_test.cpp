#include "admin/routing/responders_page.h"

#include "admin/accounts/autocc_page.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageResponders;
using Strings = std::vector<std::string>;

// Stands for the AutoCC page: its address list and the rows marked as mailing lists.
class FakeAutoCC : public tovik::MailingListSource {
 public:
  // boss@ is an address but not a mailing list, which lets the tests tell the two sources apart.
  Strings addresses = {"sales@example.com", "news@example.com", "boss@example.com"};
  Strings lists = {"sales@example.com", "news@example.com"};
  Strings AddressListTexts() const override { return addresses; }
  Strings MailingListAddresses() const override { return lists; }
};

constexpr const char* kTwo =
    "ResponderAddress0=info@example.com\r\nResponderAddress1=help@example.com\r\n";

class Responders : public RoutingPages {
 protected:
  // Runs the administrator with the AutoCC stand-in (or none) and drives the page.
  bool Run(const std::function<void(P&)>& drive, bool with_source = true) {
    // The callback is registered before the administrator runs, because it is what presses OK and
    // ends the sheet.
    f.ui.OnSheet([&](ui::PropertySheet& sheet) {
      drive(Show<P>(sheet));
      sheet.PressOK();
    });
    auto& app = f.NewApp();
    // Must come before app.Run(). No sheet exists yet, so the page is looked up among the
    // application's own pages.
    if (with_source) Find<P>(app).SetMailingListSource(&autocc);
    return app.Run();
  }
  FakeAutoCC autocc;
};

TEST_F(Responders, SetWithSeveralSelectedAndTheLengthLimits) {
  // The first three numbers are the lengths typed, the last three the lengths expected in the
  // bottom row. Fields are checked and stored in the order subject, reply, path: with 10, 256, 10
  // the subject is already stored when the reply is refused, which leaves 10, 0, 0.
  struct Case {
    size_t subject, reply, path;
    const char* message;  // nullptr: no message
    size_t stored_subject, stored_reply, stored_path;
  } cases[] = {
      {255, 255, 1000, nullptr, 255, 255, 1000},
      {256, 10, 10, P::kMsgSubjectLength, 0, 0, 0},
      {10, 256, 10, P::kMsgReplyLength, 10, 0, 0},
      {10, 10, 1001, P::kMsgMessagePathLength, 10, 10, 0},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case, so that messages and files from one case do not count in the
    // next.
    AdminFixture g;
    g.MakeTree();
    g.WriteConfig("RESPOND.DAT", kTwo);
    std::vector<tovik::ResponderRecord> records;
    g.Run([&](ui::PropertySheet& sheet) {
      auto& page = Show<P>(sheet);
      page.UserSelectRows(P::kIdResponderList, {0, 1});
      page.UserTypeText(P::kIdSubject, std::string(c.subject, 's'));
      page.UserTypeText(P::kIdReplyAddress, std::string(c.reply, 'r'));
      page.UserTypeText(P::kIdMessageFile, std::string(c.path, 'p'));
      page.UserClick(P::kIdSet);
      // Taken before Cancel and kept outside the callback, so the records can be checked after the
      // run without writing a file.
      records = page.Responders();
      sheet.PressCancel();
    });
    ASSERT_EQ(records.size(), 2u);
    // The bottom row is set first; a failure stops before the upper one.
    const auto& bottom = records[1];
    EXPECT_EQ(bottom.subject.size(), c.stored_subject) << c.subject;
    EXPECT_EQ(bottom.replyTo.size(), c.stored_reply) << c.reply;
    EXPECT_EQ(bottom.messagePath.size(), c.stored_path) << c.path;
    // After any refusal the upper row has no subject, even where the bottom row already took one.
    EXPECT_EQ(records[0].subject.size(), c.message ? 0 : c.stored_subject);
    if (!c.message) {
      EXPECT_TRUE(g.ui.messages().empty());
      continue;
    }
    ASSERT_EQ(g.ui.messages().size(), 1u);
    const auto& shown = g.ui.messages()[0].request;
    EXPECT_EQ(shown.text, c.message);
    EXPECT_EQ(shown.title, "Input Error");
    EXPECT_EQ(shown.icon, ui::Icon::Warning);
  }
}

TEST_F(Responders, AttachmentsGoToEverySelectedResponderOnce) {
  f.WriteConfig("RESPOND.DAT", kTwo);
  ASSERT_TRUE(Run([&](P& page) {
    page.UserSelectRows(P::kIdResponderList, {0, 1});
    // The second path differs from the first in case alone and is not added again. The first
    // spelling stays, without its outer spaces.
    for (const char* typed : {" SYS:reply\\a.txt ", "sys:REPLY\\A.TXT", "SYS:reply\\b.txt"}) {
      page.UserTypeText(P::kIdAttachmentPath, typed);
      page.UserClick(P::kIdAttachmentAdd);
    }
    EXPECT_EQ(Rows(page.List(P::kIdAttachmentList)),
              (Strings{"SYS:reply\\a.txt", "SYS:reply\\b.txt"}));
    // Selecting the second responder by itself shows that it received both paths too.
    page.UserSelectRows(P::kIdResponderList, {1});
    EXPECT_EQ(page.List(P::kIdAttachmentList).RowCount(), 2);
    // Both selected again without a click (the list keeps the first one's paths):
    // Remove takes the path from the first selected responder only.
    page.UserSelectRows(P::kIdResponderList, {0});
    page.UserSelectRows(P::kIdResponderList, {0, 1}, false);
    page.UserSelectRows(P::kIdAttachmentList, {0});
    page.UserClick(P::kIdAttachmentRemove);
    // One character over the 1000 that the message file path may have in the length test above;
    // the path must not reach the file.
    page.UserTypeText(P::kIdAttachmentPath, std::string(1001, 'x'));
    page.UserClick(P::kIdAttachmentAdd);
  }));
  // Exactly one message: the repeated path was passed over silently.
  EXPECT_EQ(Messages(), Strings{P::kMsgAttachmentLength});
  // a.txt is gone from responder 0 and still present for responder 1, so Remove touched one
  // record.
  EXPECT_EQ(Written("RESPOND.DAT"),
            "[AutoResponders]\r\n"
            "ResponderAddress0=info@example.com\r\nAttachFile0=SYS:reply\\b.txt\r\n"
            "ResponderAddress1=help@example.com\r\nAttachFile1=SYS:reply\\a.txt\r\n"
            "AttachFile1=SYS:reply\\b.txt\r\n");
}

TEST_F(Responders, ChoicesComeFromTheMailingListsAndReadingKeepsKnownAddresses) {
  // gone@ is not an AutoCC address and is dropped on reading. boss@ is kept although it is not
  // marked as a list, because reading goes by the address list and not by the marked lists.
  f.WriteConfig("RESPOND.DAT",
                "ResponderAddress0=info@example.com\r\nSubscribe0=SALES@example.com\r\n"
                "UnSubscribe0=gone@example.com\r\nSubject0= Hello \r\n"
                "ResponderAddress1=help@example.com\r\nUnSubscribe1=boss@example.com\r\n");
  ASSERT_TRUE(Run([&](P& page) {
    // A blank entry comes first, then the lists in sorted order; the source gives sales before
    // news.
    EXPECT_EQ(page.Ctl(P::kIdSubscribe).items,
              (Strings{"", "news@example.com", "sales@example.com"}));
    // Marking the same address again in another case must not add a second entry.
    page.MailingListMarked("staff@example.com");
    page.MailingListMarked("STAFF@example.com");
    page.MailingListUnmarked("news@example.com");
    EXPECT_EQ(page.Ctl(P::kIdUnsubscribe).items,
              (Strings{"", "sales@example.com", "staff@example.com"}));
    page.UserSelectRows(P::kIdResponderList, {0});
    // The field shows the spelling from the file, which differs in case from the offered entry.
    EXPECT_EQ(page.GetDlgItemText(P::kIdSubscribe), "SALES@example.com");
    page.UserSelectRows(P::kIdResponderList, {1});
    // Typed text need not be among the choices: it is stored as it stands. The 256-character text
    // below is not stored, so responder 1 keeps boss@ as its UnSubscribe value.
    page.UserTypeText(P::kIdSubscribe, "anything@example.com");
    page.UserTypeText(P::kIdUnsubscribe, std::string(256, 'u'));
    page.UserClick(P::kIdSetLists);
  }));
  EXPECT_EQ(Written("RESPOND.DAT"),
            "[AutoResponders]\r\n"
            "ResponderAddress0=info@example.com\r\nSubject0=Hello\r\n"
            "Subscribe0=SALES@example.com\r\n"
            "ResponderAddress1=help@example.com\r\nSubscribe1=anything@example.com\r\n"
            "UnSubscribe1=boss@example.com\r\n");
}

TEST_F(Responders, WithoutTheAutoCCPageNoListIsOfferedOrKept) {
  f.WriteConfig("RESPOND.DAT",
                "ResponderAddress0=info@example.com\r\nSubscribe0=sales@example.com\r\n");
  // Passing false leaves the page without a source. No address is then known, so only the blank
  // choice remains, and the Subscribe0 value from the file is missing after OK.
  ASSERT_TRUE(
      Run([&](P& page) { EXPECT_EQ(page.Ctl(P::kIdSubscribe).items, Strings{""}); }, false));
  EXPECT_EQ(Written("RESPOND.DAT"), "[AutoResponders]\r\nResponderAddress0=info@example.com\r\n");
}

TEST_F(Responders, AddClearsTheFieldsAndRefusesAKnownAddress) {
  f.WriteConfig("RESPOND.DAT", kTwo);
  ASSERT_TRUE(Run([&](P& page) {
    page.UserSelectRows(P::kIdResponderList, {0});
    page.UserTypeText(P::kIdSubject, "typed");
    // The first address is refused because info@ is already there in another case. The second is
    // trimmed and added.
    for (const char* typed : {"INFO@example.com", " new@example.com "}) {
      page.UserTypeText(P::kIdAddress, typed);
      page.UserClick(P::kIdAdd);
    }
    EXPECT_EQ(page.GetDlgItemText(P::kIdSubject), "");
    // Row 2 follows the two rows from the file, so the refused address left no row behind. The new
    // row becomes the selected one.
    EXPECT_EQ(page.List(P::kIdResponderList).SelectedRows(), std::vector<int>{2});
    page.UserSelectRows(P::kIdResponderList, {1});
    page.UserClick(P::kIdRemove);
  }));
  // Indexes are given afresh on writing: with help@ removed, new@ moves from row 2 to index 1.
  EXPECT_EQ(Written("RESPOND.DAT"),
            "[AutoResponders]\r\nResponderAddress0=info@example.com\r\n"
            "ResponderAddress1=new@example.com\r\n");
}

TEST_F(RoutingPages, TheSheetLinksTheChoicesToTheAutoCCPage) {
  f.WriteConfig("AUTOCC.DAT",
                "Originator0=sales@example.com\r\nMailList0=Yes\r\n"
                "Originator1=boss@example.com\r\nMailList1=No\r\n");
  f.WriteConfig("RESPOND.DAT",
                "ResponderAddress0=info@example.com\r\nSubscribe0=sales@example.com\r\n"
                "UnSubscribe0=boss@example.com\r\n");
  ASSERT_TRUE(f.Run([&](ui::PropertySheet& sheet) {
    auto& autocc = Show<tovik::CPropPageAutoCC>(sheet);
    autocc.UserSelectRows(tovik::CPropPageAutoCC::kIdAddressList, {1});
    // AUTOCC.DAT has boss@ with MailList1=No, so it can appear among the choices below only
    // through this click and Set.
    autocc.UserClick(tovik::CPropPageAutoCC::kIdMailingList);
    autocc.UserClick(tovik::CPropPageAutoCC::kIdSet);
    auto& page = Show<P>(sheet);
    EXPECT_EQ(page.Ctl(P::kIdSubscribe).items,
              (Strings{"", "boss@example.com", "sales@example.com"}));
    sheet.PressOK();
  }));
  EXPECT_EQ(Written("RESPOND.DAT"),
            "[AutoResponders]\r\nResponderAddress0=info@example.com\r\n"
            "Subscribe0=sales@example.com\r\nUnSubscribe0=boss@example.com\r\n");
}

}  // namespace
