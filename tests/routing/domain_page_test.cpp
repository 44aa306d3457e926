/*
 * Drives the domain page by simulated typing, clicks and row selection, then compares DOMAIN.DAT
 * byte for byte with the expected text. Where a test needs rows it seeds the file before Drive
 * opens the page. List rows, fields and focus are checked inside the Drive callback, while the
 * page is there; the written file is checked after Drive has returned true.
 */
#include "admin/routing/domain_page.h"

#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageDomain;

TEST_F(RoutingPages, DomainAddIgnoresEmptyAndKnownNamesAndTrims) {
  std::vector<std::string> rows;
  ASSERT_TRUE(Drive<P>([&](P& page) {
    // Five adds leave three rows: "  beta  " is stored as "beta", "ALPHA" equals "alpha" without
    // regard to case, and the name of spaces adds nothing.
    for (const char* typed : {"alpha", "  beta  ", "ALPHA", "   ", "gamma"}) {
      page.UserTypeText(P::kIdHostedAddName, typed);
      page.UserClick(P::kIdHostedAdd);
    }
    rows = Rows(page.List(P::kIdHostedList));
    EXPECT_EQ(page.GetDlgItemText(P::kIdHostedName), "gamma");
    // The row just added is the only one selected, so the name field above shows "gamma", row 2.
    EXPECT_EQ(page.List(P::kIdHostedList).SelectedRows(), std::vector<int>{2});
  }));
  EXPECT_EQ(rows, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  // Numbered from the bottom row up.
  EXPECT_EQ(Written("DOMAIN.DAT"),
            "[LocalHosts]\r\n"
            "HostDomain1=gamma\r\nHostEnabled1=Yes\r\nHostUnknown1=PostMaster\r\n"
            "HostDomain2=beta\r\nHostEnabled2=Yes\r\nHostUnknown2=PostMaster\r\n"
            "HostDomain3=alpha\r\nHostEnabled3=Yes\r\nHostUnknown3=PostMaster\r\n"
            "\r\n[RemoteHosts]\r\n");
}

TEST_F(RoutingPages, DomainSetStoresOnlyWhatSetTakes) {
  // The seed has no section headers and no HostUnknown1: the hosted row still loads and starts
  // with PostMaster checked.
  f.WriteConfig("DOMAIN.DAT",
                "HostDomain1=alpha\r\nHostEnabled1=Yes\r\n"
                "RemoteDomain1=far.example\r\nRemoteEnabled1=No\r\n");
  ASSERT_TRUE(Drive<P>([&](P& page) {
    page.UserSelectRows(P::kIdHostedList, {0});
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdHostedEnabled), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdHostedToPostMaster), 1);
    page.UserClick(P::kIdHostedDiscard);
    page.UserClick(P::kIdHostedSet);
    EXPECT_EQ(page.FocusId(), P::kIdHostedAddName);

    page.UserSelectRows(P::kIdRemoteList, {0});
    page.UserClick(P::kIdRemoteEnabled);
    // The blanks around the destination survive into the file, unlike those around an added name.
    page.UserTypeText(P::kIdRemoteDestination, " relay.example ");
    page.UserClick(P::kIdRemoteForward);
    // Of the 300 characters typed, 254 reach the file.
    page.UserTypeText(P::kIdRemoteRecipient, std::string(300, 'r'));
    page.UserClick(P::kIdRemoteSet);
    // Edited but not set: clicking the row shows the stored values again.
    page.UserClick(P::kIdRemoteLookup);
    // Selecting the row reloads its stored values, so the Lookup click made after Set is lost and
    // the file says RemoteLookup1=No.
    page.UserSelectRows(P::kIdRemoteList, {0});
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdRemoteLookup), 0);
  }));
  EXPECT_EQ(Written("DOMAIN.DAT"),
            "[LocalHosts]\r\n"
            "HostDomain1=alpha\r\nHostEnabled1=Yes\r\nHostUnknown1=Discard\r\n"
            "\r\n[RemoteHosts]\r\n"
            "RemoteDomain1=far.example\r\nRemoteDestination1= relay.example \r\n"
            "RemoteRecipient1=" +
                std::string(254, 'r') +
                "\r\n"
                "RemoteEnabled1=Yes\r\nRemoteUnknown1=Forward\r\nRemoteLookup1=No\r\n");
}

TEST_F(RoutingPages, DomainRemoveDeletesSelectedRowsAndClearsTheFields) {
  // Entries without Enabled or Unknown keys are written back as No and PostMaster.
  f.WriteConfig("DOMAIN.DAT", "HostDomain1=a\r\nHostDomain2=b\r\nHostDomain3=c\r\n");
  ASSERT_TRUE(Drive<P>([&](P& page) {
    page.UserSelectRows(P::kIdHostedList, {1});
    page.UserClick(P::kIdHostedRemove);
    EXPECT_EQ(Rows(page.List(P::kIdHostedList)), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(page.GetDlgItemText(P::kIdHostedName), "");
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdHostedToPostMaster), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(P::kIdHostedDiscard), 0);
  }));
  EXPECT_EQ(Written("DOMAIN.DAT"),
            "[LocalHosts]\r\n"
            "HostDomain1=c\r\nHostEnabled1=No\r\nHostUnknown1=PostMaster\r\n"
            "HostDomain2=a\r\nHostEnabled2=No\r\nHostUnknown2=PostMaster\r\n"
            "\r\n[RemoteHosts]\r\n");
}

}  // namespace
