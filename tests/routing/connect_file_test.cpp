/*
 * Checks both directions of the CONNECT.DAT format: ConnectFileBytes turns settings and connectors
 * into bytes, and ParseConnectFile turns bytes back into the same records. The writing tests pin
 * the key order, the cuts made to values and the numbering of connectors. The reading tests pin
 * defaults, key matching and what happens with repeated or blank keys. Passwords tie the two
 * halves together: a typed one is encoded when written, and one that came from a file is copied as
 * it stands, so a file can be read and written again without changing it.
 */
#include "admin/routing/connect_file.h"

#include <gtest/gtest.h>

#include "admin/accounts/password_encoding.h"

namespace tovik {
namespace {

// With no connectors the [POPHosts] heading is followed directly by the blank line before
// [SMTPHosts]. Defaults differ by field: the ping timeout is empty, while the requeue interval is
// 60 and the frequency 24.
const std::string kDefaultFile =
    "[Options]\r\nPrePing=No\r\nPrePingTimeout=\r\nDefinePrePingHost=No\r\nPrePingHost=\r\n"
    "EnforceMaxOut=No\r\nMaxOutKb=0\r\nRequeueInterval=60\r\nRequeueFrequency=24\r\n"
    "\r\n[POPHosts]\r\n\r\n[SMTPHosts]\r\nDestination=Direct\r\nDestHost=\r\n";

// Empty bytes stand for the missing file, so the result shows the defaults alone.
TEST(ConnectFile, MissingFileWritesTheDefaults) {
  ConnectFile file = ParseConnectFile("");
  EXPECT_EQ(ConnectFileBytes(file.settings, file.connectors), kDefaultFile);
}

// The two connectors take opposite values in most fields, so a flag written under the wrong key
// shows up. Among the settings only maxOutKb is converted, from "12abc" to 12; the requeue fields
// go out as text, even when empty.
TEST(ConnectFile, WritesSettingsAndConnectors) {
  OutboundSettings s;
  s.prePing = true;
  s.prePingTimeout = "5";
  s.definePrePingHost = true;
  s.prePingHost = "ping.example";
  s.enforceMaxOut = true;
  s.maxOutKb = "12abc";
  s.requeueInterval = "abc";
  s.requeueFrequency = "";
  s.destination = OutboundDestination::Routed;
  s.destHost = "relay";
  PopConnectorRecord typed;
  typed.name = "mail (1)";
  typed.userName = "joe";
  typed.password = "secret";
  typed.directive = PopDirective::MailBox;
  typed.localBox = "joe";
  typed.maxMessageKb = -20;
  PopConnectorRecord stored;
  stored.name = "pop.example";
  stored.password = "0011AABB";
  // Marks the password as already in its file form, so the writer copies 0011AABB unchanged.
  // Without the flag it would be encoded with the connector's name, as happens to the first
  // record.
  stored.PasswordEncoded = true;
  stored.directive = PopDirective::Forward;
  stored.remote = "a@b";
  stored.deleteAfterDownload = false;
  stored.useLast = true;
  stored.enabled = false;
  stored.enforceMax = true;
  EXPECT_EQ(ConnectFileBytes(s, {typed, stored}),
            "[Options]\r\nPrePing=Yes\r\nPrePingTimeout=5\r\nDefinePrePingHost=Yes\r\n"
            "PrePingHost=ping.example\r\nEnforceMaxOut=Yes\r\nMaxOutKb=12\r\n"
            "RequeueInterval=abc\r\nRequeueFrequency=\r\n"
            "\r\n[POPHosts]\r\n"
            "POPHost1=mail (1)\r\nPOPName1=joe\r\nPOPPass1=" +
                EncodePopPassword("mail (1)", "secret") +
                "\r\nPOPLocalBox1=joe\r\nPOPRemote1=\r\nPOPDelete1=Yes\r\nUseLast1=No\r\n"
                "POPEnabled1=Yes\r\nPOPMaxMessage1=-20\r\nPOPEnforceMax1=No\r\n"
                "POPDirective1=MailBox\r\n"
                "POPHost2=pop.example\r\nPOPName2=\r\nPOPPass2=0011AABB\r\nPOPLocalBox2=\r\n"
                "POPRemote2=a@b\r\nPOPDelete2=No\r\nUseLast2=Yes\r\nPOPEnabled2=No\r\n"
                "POPMaxMessage2=0\r\nPOPEnforceMax2=Yes\r\nPOPDirective2=Forward\r\n"
                "\r\n[SMTPHosts]\r\nDestination=Routed\r\nDestHost=relay\r\n");
}

// maxOutKb is converted to a number on writing, so empty text gives 0 and trailing letters are
// lost. A 300-character destHost is cut to 254.
TEST(ConnectFile, WrittenValueCuts) {
  struct Case {
    std::string maxOutKb;
    std::string destHost;
    std::string expect_kb;
    std::string expect_host;
  } cases[] = {
      {"", "", "MaxOutKb=0", "DestHost="},
      {"12abc", "h", "MaxOutKb=12", "DestHost=h"},
      {"00000000000000123", "h", "MaxOutKb=0", "DestHost=h"},  // first 14 characters only
      {"-7", std::string(300, 'h'), "MaxOutKb=-7", "DestHost=" + std::string(254, 'h')},
  };
  for (const Case& c : cases) {
    OutboundSettings s;
    s.maxOutKb = c.maxOutKb;
    s.destHost = c.destHost;
    std::string bytes = ConnectFileBytes(s, {});
    // The line ends on both sides make this match a whole line; otherwise "MaxOutKb=12" would also
    // be found inside "MaxOutKb=12abc".
    EXPECT_NE(bytes.find("\r\n" + c.expect_kb + "\r\n"), std::string::npos) << c.maxOutKb;
    EXPECT_NE(bytes.find("\r\n" + c.expect_host + "\r\n"), std::string::npos);
  }
}

// Connectors keep their row order, unlike the domain lists, which are written from the bottom.
// Numbering starts at 1, so the row at position 10 is the eleventh and gets the lower-case index
// b.
TEST(ConnectFile, ConnectorsTopRowFirstInHex) {
  std::vector<PopConnectorRecord> rows(11);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].name = "h" + std::to_string(i);
  std::string bytes = ConnectFileBytes({}, rows);
  EXPECT_NE(bytes.find("POPHost1=h0\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("POPHostb=h10\r\n"), std::string::npos);
}

// Repeated keys follow two rules. For texts the last value counts, so 30 then 45 gives 45. For
// choices the first switch holds: Routed followed by Direct stays Routed, and PREPING=yes is not
// undone by a later No. Key names match in either case, and no section heading is needed.
TEST(ConnectFile, ReadsSettings) {
  struct Case {
    std::string bytes;
    OutboundDestination destination;
    std::string requeueInterval;
    bool prePing;
  } cases[] = {
      {"Destination=relay\r\n", OutboundDestination::Routed, "60", false},
      {"Destination=direct\r\n", OutboundDestination::Direct, "60", false},
      {"Destination=Routed\r\nDestination=Direct\r\n", OutboundDestination::Routed, "60", false},
      {"RequeueInterval=   \r\n", OutboundDestination::Direct, "60", false},  // spaces skip
      {"requeueinterval= 30 \r\nRequeueInterval=45\r\n", OutboundDestination::Direct, "45", false},
      {"PREPING=yes\r\nPrePing=No\r\n", OutboundDestination::Direct, "60", true},
  };
  for (const Case& c : cases) {
    ConnectFile file = ParseConnectFile(c.bytes);
    EXPECT_EQ(file.settings.destination, c.destination) << c.bytes;
    EXPECT_EQ(file.settings.requeueInterval, c.requeueInterval) << c.bytes;
    EXPECT_EQ(file.settings.prePing, c.prePing) << c.bytes;
  }
  ConnectFile file = ParseConnectFile(
      "PrepingTimeout=9\r\nPrepingHost=p\r\nRequeueFrequency=3\r\nDefinePrepingHost=y\r\n"
      "EnforceMaxOut=Y\r\nMaxOutKb=12abc\r\nDestHost=d\r\n");
  EXPECT_EQ(file.settings.prePingTimeout, "9");
  EXPECT_EQ(file.settings.prePingHost, "p");
  EXPECT_EQ(file.settings.requeueFrequency, "3");
  EXPECT_TRUE(file.settings.definePrePingHost);
  EXPECT_TRUE(file.settings.enforceMaxOut);
  EXPECT_EQ(file.settings.maxOutKb, "12abc");  // unconverted when read
  EXPECT_EQ(file.settings.destHost, "d");
}

// A connector starts out enabled with HeaderScan. "never" turns it off but "off" does not, and an
// unrecognised directive such as "scan" leaves an earlier Forward in place.
TEST(ConnectFile, ReadsConnectors) {
  struct Case {
    std::string keys;  // lines for index 1 after "POPHost1=h"
    bool enabled;
    PopDirective directive;
  } cases[] = {
      {"POPEnabled1=never\r\n", false, PopDirective::HeaderScan},
      {"POPEnabled1=off\r\n", true, PopDirective::HeaderScan},
      {"POPDirective1=forward\r\n", true, PopDirective::Forward},
      {"POPDirective1=mailbox\r\n", true, PopDirective::MailBox},
      {"POPDirective1=scan\r\n", true, PopDirective::HeaderScan},
      {"POPDirective1=Forward\r\nPOPDirective1=scan\r\n", true, PopDirective::Forward},
  };
  for (const Case& c : cases) {
    ConnectFile file = ParseConnectFile("POPHost1=h\r\n" + c.keys);
    ASSERT_EQ(file.connectors.size(), 1u) << c.keys;
    EXPECT_EQ(file.connectors[0].enabled, c.enabled) << c.keys;
    EXPECT_EQ(file.connectors[0].directive, c.directive) << c.keys;
  }

  // Keys are gathered by index wherever they stand: popname2 comes before both the section heading
  // and POPHost2, yet reaches that connector. POPHostA and POPPassa share one index despite their
  // case. The blank POPHost3 creates no connector, which is why two are expected.
  ConnectFile file = ParseConnectFile(
      "popname2=u\r\n[POPHosts]\r\nPOPHostA=mail\r\nPOPHost2=other\r\nPOPPassa=0011\r\n"
      "POPLocalBoxA=box\r\nPOPRemoteA=r@x\r\nPOPDeleteA=No\r\nUseLastA=yes\r\n"
      "POPMaxMessageA=25kb\r\nPOPEnforceMaxA=Y\r\nPOPHost3=   \r\nPOPNameA=   \r\n");
  ASSERT_EQ(file.connectors.size(), 2u);
  const PopConnectorRecord& a = file.connectors[0];
  EXPECT_EQ(a.name, "mail");
  EXPECT_EQ(a.userName, "");
  EXPECT_EQ(a.password, "0011");
  EXPECT_TRUE(a.PasswordEncoded);
  EXPECT_EQ(a.localBox, "box");
  EXPECT_EQ(a.remote, "r@x");
  EXPECT_FALSE(a.deleteAfterDownload);
  EXPECT_TRUE(a.useLast);
  EXPECT_EQ(a.maxMessageKb, 25);
  EXPECT_TRUE(a.enforceMax);
  EXPECT_EQ(file.connectors[1].name, "other");
  EXPECT_EQ(file.connectors[1].userName, "u");
  // This connector has no password line, but it is still marked as encoded because it was read
  // from a file.
  EXPECT_TRUE(file.connectors[1].PasswordEncoded);
  EXPECT_TRUE(file.connectors[1].deleteAfterDownload);
}

// The name has eleven characters, but its encoding equals the one made with its first eight,
// "mailserv".
TEST(ConnectFile, StoredPasswordRoundTrips) {
  PopConnectorRecord typed;
  typed.name = "mailserver7";
  typed.password = "pw";
  ConnectFile first = ParseConnectFile(ConnectFileBytes({}, {typed}));
  ASSERT_EQ(first.connectors.size(), 1u);
  EXPECT_EQ(first.connectors[0].password, EncodePopPassword("mailserv", "pw"));
  // Encoding the stored text a second time would make these two differ.
  EXPECT_EQ(ConnectFileBytes({}, first.connectors), ConnectFileBytes({}, {typed}));
}

}  // namespace
}  // namespace tovik
