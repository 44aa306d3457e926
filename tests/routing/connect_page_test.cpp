/*
 * Drives the CONNECT.DAT page the way a user would, by typing into fields and clicking Add and
 * Set, and then checks the file that is written. Add and Set change the page's connectors; the
 * file is compared after the sheet has been closed with OK. The tests cover unique connector
 * names, stored passwords, which connector Set changes and how settings are converted on the way
 * out.
 */
#include "admin/routing/connect_page.h"

#include "admin/accounts/password_encoding.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageConnect;

// The value of `key` in the file's bytes; "(absent)" when there is no such line.
std::string Value(const std::string& file, const std::string& key) {
  // The leading line end keeps a key from matching in the middle of another one. It also means
  // that a key on the first line is not found, which does no harm because written files open with
  // a heading.
  size_t p = file.find("\r\n" + key + "=");
  if (p == std::string::npos) return "(absent)";
  // Skips the two line-end characters, the key and the equals sign: 11 characters for "POPHost2".
  p += key.size() + 3;
  return file.substr(p, file.find("\r\n", p) - p);
}

// Five texts give four rows: the empty one adds nothing, " mail " is trimmed and becomes "mail
// (1)", and "Mail" needs no counter because it differs in case.
TEST_F(RoutingPages, ConnectAddMakesNamesUniqueRespectingCase) {
  std::vector<std::string> rows;
  ASSERT_TRUE(Drive<P>([&](P& page) {
    for (const char* typed : {"", "mail", " mail ", "mail", "Mail"}) {
      page.UserTypeText(P::kIdPopHost, typed);
      page.UserClick(P::kIdAdd);
    }
    rows = Rows(page.List(P::kIdPopList));
    EXPECT_EQ(page.GetDlgItemText(P::kIdPopServer), "Mail");
    EXPECT_EQ(page.FocusId(), P::kIdUserName);
  }));
  EXPECT_EQ(rows, (std::vector<std::string>{"mail", "mail (1)", "mail (2)", "Mail"}));
  std::string file = Written("CONNECT.DAT");
  EXPECT_EQ(Value(file, "POPHost2"), "mail (1)");
  // The counter is part of the key text of the password encoding.
  EXPECT_EQ(Value(file, "POPPass2"), tovik::EncodePopPassword("mail (1)", ""));
  EXPECT_EQ(Value(file, "POPDirective4"), "HeaderScan");
}

// Typing the stored text again counts as unchanged, so it is written as it was and not encoded.
TEST_F(RoutingPages, ConnectSetKeepsAStoredPasswordUnlessRetyped) {
  struct Case {
    const char* typed;  // nullptr: the password field is left as shown
    std::string written;
  } cases[] = {
      {nullptr, "STORED-TEXT"},
      {"secret", tovik::EncodePopPassword("pop.example", "secret")},
      {"STORED-TEXT", "STORED-TEXT"},
  };
  for (const auto& c : cases) {
    // A fresh fixture per case keeps one case's rewritten file from becoming the next one's input.
    AdminFixture g;
    g.MakeTree();
    g.WriteConfig("CONNECT.DAT", "[POPHosts]\r\nPOPHost1=pop.example\r\nPOPPass1=STORED-TEXT\r\n");
    ASSERT_TRUE(g.Run([&](ui::PropertySheet& sheet) {
      auto& page = Show<P>(sheet);
      page.UserSelectRows(P::kIdPopList, {0});
      EXPECT_EQ(page.GetDlgItemText(P::kIdPassword), "STORED-TEXT");
      if (c.typed) page.UserTypeText(P::kIdPassword, c.typed);
      // Changing another field proves that Set did store the connector, even where the password
      // stays the same.
      page.UserTypeText(P::kIdUserName, "joe");
      page.UserClick(P::kIdSet);
      sheet.PressOK();
    }));
    std::string file = g.ReadConfig("CONNECT.DAT");
    EXPECT_EQ(Value(file, "POPPass1"), c.written) << (c.typed ? c.typed : "(shown)");
    EXPECT_EQ(Value(file, "POPName1"), "joe");
  }
}

// After the second Add the page shows "Mail", so Set must change row 2 and leave "mail" with its
// empty user name. A lookup that ignored case would hit row 1.
TEST_F(RoutingPages, ConnectSetStoresIntoTheConnectorOfExactlyTheShownName) {
  ASSERT_TRUE(Drive<P>([&](P& page) {
    for (const char* typed : {"mail", "Mail"}) {
      page.UserTypeText(P::kIdPopHost, typed);
      page.UserClick(P::kIdAdd);
    }
    page.UserTypeText(P::kIdUserName, "upper");
    page.UserClick(P::kIdForward);
    page.UserTypeText(P::kIdRemote, "boss@example.com");
    page.UserTypeText(P::kIdMaxMessage, "123456789012345678");
    page.UserClick(P::kIdSet);
    EXPECT_EQ(page.FocusId(), P::kIdPopHost);
  }));
  std::string file = Written("CONNECT.DAT");
  EXPECT_EQ(Value(file, "POPName1"), "");
  EXPECT_EQ(Value(file, "POPName2"), "upper");
  EXPECT_EQ(Value(file, "POPDirective2"), "Forward");
  EXPECT_EQ(Value(file, "POPRemote2"), "boss@example.com");
  // Fourteen characters are converted, wrapping at 32 bits as the conversion does.
  EXPECT_EQ(Value(file, "POPMaxMessage2"), std::to_string(tovik::ConvertNumber("12345678901234")));
}

// MaxOutKb alone is converted; the interval stays "abc" and the timeout keeps its spaces. "relay"
// is read as Routed and written back under that word.
TEST_F(RoutingPages, ConnectSettingsAreWrittenAsTyped) {
  f.WriteConfig("CONNECT.DAT", "Destination=relay\r\nDestHost=smtp.example\r\nPrePing=yes\r\n");
  ASSERT_TRUE(Drive<P>([&](P& page) {
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdRouted), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdPrePing), 1);
    page.UserTypeText(P::kIdMaxOutKb, "12abc");
    page.UserTypeText(P::kIdRequeueInterval, "abc");
    page.UserTypeText(P::kIdPrePingTimeout, " 5 ");
  }));
  std::string file = Written("CONNECT.DAT");
  EXPECT_EQ(Value(file, "MaxOutKb"), "12");
  EXPECT_EQ(Value(file, "RequeueInterval"), "abc");
  EXPECT_EQ(Value(file, "PrePingTimeout"), " 5 ");
  EXPECT_EQ(Value(file, "PrePing"), "Yes");
  EXPECT_EQ(Value(file, "Destination"), "Routed");
  EXPECT_EQ(Value(file, "DestHost"), "smtp.example");
}

}  // namespace
