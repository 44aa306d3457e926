/*
 * Checks how the hosted and remote domain lists are written to and read from DOMAIN.DAT.
 * DomainFileBytes numbers the rows from the bottom up, while ParseDomainFile returns entries in
 * the order in which they start in the file. One write and read therefore reverses a list, which
 * the last test pins down. The tests between them cover index texts, defaults and repeated keys.
 */
#include "admin/routing/domain_file.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Hosted = std::vector<HostedDomainRecord>;
using Remote = std::vector<RemoteDomainRecord>;

TEST(DomainFile, WritesBottomRowFirst) {
  // The records are filled by position: enabled, name and the unknown-user choice for a hosted
  // domain; enabled, name, destination, lookup, forward and recipient for a remote one. True for
  // unknown users is written as PostMaster in the first list and as Forward in the second.
  struct Case {
    Hosted hosted;
    Remote remote;
    std::string bytes;
  } cases[] = {
      {{}, {}, "[LocalHosts]\r\n\r\n[RemoteHosts]\r\n"},
      {{{true, "alpha", true}, {false, "beta", false}},
       {},
       "[LocalHosts]\r\n"
       "HostDomain1=beta\r\nHostEnabled1=No\r\nHostUnknown1=Discard\r\n"
       "HostDomain2=alpha\r\nHostEnabled2=Yes\r\nHostUnknown2=PostMaster\r\n"
       "\r\n[RemoteHosts]\r\n"},
      {{},
       {{true, "far.example", "relay.example", true, true, "pm@far.example"},
        {false, "near", "", false, false, ""}},
       "[LocalHosts]\r\n\r\n[RemoteHosts]\r\n"
       "RemoteDomain1=near\r\nRemoteDestination1=\r\nRemoteRecipient1=\r\n"
       "RemoteEnabled1=No\r\nRemoteUnknown1=Discard\r\nRemoteLookup1=No\r\n"
       "RemoteDomain2=far.example\r\nRemoteDestination2=relay.example\r\n"
       "RemoteRecipient2=pm@far.example\r\nRemoteEnabled2=Yes\r\nRemoteUnknown2=Forward\r\n"
       "RemoteLookup2=Yes\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DomainFileBytes(c.hosted, c.remote), c.bytes);
}

// With 16 rows, row i gets index 16 - i in hexadecimal: d5 gets 11, written b, and d0 gets 16,
// written 10.
TEST(DomainFile, IndexTextsAreHexadecimal) {
  Hosted hosted(16);
  for (size_t i = 0; i < hosted.size(); ++i) hosted[i].name = "d" + std::to_string(i);
  std::string bytes = DomainFileBytes(hosted, {});
  EXPECT_NE(bytes.find("HostDomainb=d5\r\n"), std::string::npos);  // eleventh from the bottom
  EXPECT_NE(bytes.find("HostDomainf=d1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("HostDomain10=d0\r\n"), std::string::npos);
  // Without the first five rows 11 remain, so the highest index is b and 10 must not appear.
  EXPECT_EQ(DomainFileBytes(Hosted(hosted.begin() + 5, hosted.end()), {}).find("HostDomain10"),
            std::string::npos);
}

// A numbered domain key starts an entry, and its other keys are found by index, even when they
// come earlier. Unknown users of a hosted domain go to the postmaster unless the word is discard
// or drop; for a remote one they are forwarded only on request. A later No does not undo a Yes,
// but the last destination wins. Two starts with one index give two entries with the same flags.
TEST(DomainFile, ReadsEntries) {
  struct Case {
    const char* name;
    std::string bytes;
    Hosted hosted;
    Remote remote;
  } cases[] = {
      {"keys before start, any section",
       "[RemoteHosts]\r\nHostEnabled2=yes\r\nHostDomain2=beta\r\n",
       {{true, "beta", true}},
       {}},
      {"absent keys", "HostDomain1=a\r\n", {{false, "a", true}}, {}},
      {"discard", "HostDomain1=a\r\nHostUnknown1=discard\r\n", {{false, "a", false}}, {}},
      {"drop", "HostDomain1=a\r\nHostUnknown1=Drop\r\n", {{false, "a", false}}, {}},
      {"unknown empty or other word",
       "HostDomain1=a\r\nHostUnknown1=\r\nHostDomain2=b\r\n"
       "HostUnknown2=Keep\r\n",
       {{false, "a", true}, {false, "b", true}},
       {}},
      {"remote forward",
       "RemoteDomain1=r\r\nRemoteUnknown1=forward\r\n",
       {},
       {{false, "r", "", false, true, ""}}},
      {"remote discard",
       "RemoteDomain1=r\r\nRemoteUnknown1=Discard\r\n",
       {},
       {{false, "r", "", false, false, ""}}},
      {"index case",
       "RemoteDomainA=x\r\nRemoteLookupa=Yes\r\nREMOTEENABLEDa=y\r\n",
       {},
       {{true, "x", "", true, false, ""}}},
      {"stem alone starts nothing", "HostDomain=x\r\nRemoteDomain=y\r\n", {}, {}},
      {"last text, sticky flags",
       "RemoteDomain1=r\r\nRemoteEnabled1=Yes\r\nRemoteEnabled1=No\r\nRemoteDestination1=a\r\n"
       "RemoteDestination1=b\r\nRemoteRecipient1=p\r\n",
       {},
       {{true, "r", "b", false, false, "p"}}},
      {"blank name dropped", "HostDomain1=   \r\nHostDomain2=x\r\n", {{false, "x", true}}, {}},
      {"repeated start shares keys",
       "HostDomain1=a\r\nHostEnabled1=Y\r\nHostDomain1=b\r\n",
       {{true, "a", true}, {true, "b", true}},
       {}},
      {"values trimmed, last line unended",
       "HostDomain1 =  spaced  \r\nHostEnabled1= Yes",
       {{true, "spaced", true}},
       {}},
      {"other keys ignored",
       "RemoteHostType1=x\r\nRemoteDomain1=r\r\n",
       {},
       {{false, "r", "", false, false, ""}}},
  };
  for (const Case& c : cases) {
    DomainLists lists = ParseDomainFile(c.bytes);
    // Both lists are compared in each case, so a hosted key that wrongly made a remote entry would
    // also fail.
    EXPECT_EQ(lists.hosted, c.hosted) << c.name;
    EXPECT_EQ(lists.remote, c.remote) << c.name;
  }
}

TEST(DomainFile, ReadBackShowsRowsReversed) {
  Hosted hosted = {{true, "alpha", true}, {true, "beta", false}};
  Remote remote = {{true, "r1", "h1", true, true, "x@y"}, {false, "r2", "", false, false, ""}};
  DomainLists lists = ParseDomainFile(DomainFileBytes(hosted, remote));
  // Reading keeps the file's order, so the reversal comes from writing alone.
  EXPECT_EQ(lists.hosted, Hosted(hosted.rbegin(), hosted.rend()));
  EXPECT_EQ(lists.remote, Remote(remote.rbegin(), remote.rend()));
}

}  // namespace
}  // namespace tovik
