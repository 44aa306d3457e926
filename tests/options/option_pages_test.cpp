/*
 * Drives the settings sheet as a user would and checks how values travel from TOVIK.DAT into the
 * controls and back. Each test hands Run a function that gets the open sheet, types, clicks and
 * changes pages, and ends with OK or Cancel. What it sees is kept in captured locals and compared
 * after Run, together with the messages shown and the file written. Pages are looked up by their
 * C++ type or by caption. A test that needs several sheets makes a new AdminFixture for each, and
 * MakeTree has to come before Run.
 */
#include <gtest/gtest.h>

#include "admin/options/advanced_page.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/notify_page.h"
#include "admin/options/ports_page.h"
#include "admin/options/printing_page.h"
#include "tests/support/admin_fixture.h"

namespace {

using testing_support::AdminFixture;
using namespace tovik;

// The page of the running sheet with the given caption.
template <class Page>
Page& PageOf(ui::PropertySheet& sheet) {
  // The first page whose dynamic type fits is returned, so the order of the pages can change
  // without touching the tests that use this.
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* p = dynamic_cast<Page*>(&sheet.Page(i))) return *p;
  // A reference cannot say "none", so a missing page ends the test with an exception.
  throw std::logic_error("no such page");
}

// Returns "key=value" without its line end. The CRLF searched for before the key keeps it from
// matching the tail of a longer key, but also means that a key on the very first line is not
// found. In "[Ports]\r\nPOP_In=110\r\n" p is 7, the next CRLF from position 9 on is at 19, and the
// 10 characters between are returned.
std::string Line(const std::string& file, const std::string& key) {
  size_t p = file.find("\r\n" + key + "=");
  if (p == std::string::npos) return "(absent)";
  size_t e = file.find("\r\n", p + 2);
  return file.substr(p + 2, e - p - 2);
}

// Gives every test its own site tree, with no settings file until a test writes one.
class OptionPages : public ::testing::Test {
 protected:
  void SetUp() override { f.MakeTree(); }
  // Opens the sheet on TOVIK.DAT `bytes`, lets `drive` act, then presses OK.
  bool OpenAndOk(const std::string& bytes, std::function<void(ui::PropertySheet&)> drive = nullptr) {
    // Empty bytes mean no file at all, so the sheet opens on its defaults.
    if (!bytes.empty()) f.WriteConfig("TOVIK.DAT", bytes);
    return f.Run([drive](ui::PropertySheet& s) {
      // A test that only wants to open the sheet and press OK passes no function.
      if (drive) drive(s);
      s.PressOK();
    });
  }
  std::string Written() { return f.ReadConfig("TOVIK.DAT"); }
  AdminFixture f;
};

TEST_F(OptionPages, FirstDisplayChainSetsEveryPageUpAndRestsOnGeneral) {
  // Starts at -1, which is no page, so the test also fails if the function is never called.
  int active = -1;
  bool all_created = true;
  OpenAndOk("", [&](ui::PropertySheet& s) {
    active = s.ActiveIndex();
    for (int i = 0; i < s.PageCount(); ++i) all_created = all_created && s.Page(i).IsCreated();
  });
  // The chain visits every page to create it and then comes back to the first.
  EXPECT_EQ(active, 0);
  EXPECT_TRUE(all_created);
  EXPECT_TRUE(f.ui.messages().empty());
}

TEST_F(OptionPages, ChainStopsOnAPageWhoseFileValueFails) {
  int active = -1;
  bool later_created = true;
  // 200 is above the upper limit of 100, so the value fails when its page is set up and not
  // through anything typed.
  f.WriteConfig("TOVIK.DAT", "MaxPOPWorkers=200\r\n");
  f.Run([&](ui::PropertySheet& s) {
    active = s.ActiveIndex();
    // The page after the one the chain stopped on must not exist yet. Starting later_created at
    // true makes a function that never ran show up as a failure.
    later_created = s.Page(s.ActiveIndex() + 1).IsCreated();
    s.PressCancel();
  });
  // The sheet stays on the page with the bad value; it does not go back to 0 as a clean start
  // does.
  EXPECT_EQ(active, 2);
  EXPECT_FALSE(later_created);
  ASSERT_EQ(f.ui.MessageTexts(), std::vector<std::string>{"Please enter an integer between 1 and 100."});
  EXPECT_FALSE(testing_support::PathExists(f.dir / "Config/TOVIK.DAT.new"));
}

TEST_F(OptionPages, ChecksAndTheirMessagesInOrder) {
  // typed is entered in the order given. message is the first one shown, and focus is the control
  // the user must land on. Several values lie just past a limit: 65536 for a port that ends at
  // 65535, 101 for a count that ends at 100.
  struct Case {
    const char* page;  // caption of the page
    std::vector<std::pair<int, std::string>> typed;
    std::string message;
    int focus;
  } cases[] = {
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdPopIn, "abc"}}, "Please enter a positive integer.", CPropPagePorts::kIdPopIn},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdPopIn, "-1"}}, "Please enter a positive integer.", CPropPagePorts::kIdPopIn},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdPopIn, ""}}, "Please enter a positive integer.", CPropPagePorts::kIdPopIn},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdSmtpOut, "65536"}}, "Please enter an integer between 0 and 65535.", CPropPagePorts::kIdSmtpOut},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdMaxSmtpWorkers, "0"}, {CPropPagePorts::kIdMaxSmtpClients, "101"}},
       "Please enter an integer between 1 and 100.", CPropPagePorts::kIdMaxSmtpClients},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdClientTimeOut, "+5"}, {CPropPagePorts::kIdPopIn, "x"}},
       "Please enter a positive integer.", CPropPagePorts::kIdPopIn},
      {CPropPagePorts::kCaption, {{CPropPagePorts::kIdClientTimeOut, "1.5"}}, "Please enter a positive integer.", CPropPagePorts::kIdClientTimeOut},
      {CPropPageGeneral::kCaption, {{CPropPageGeneral::kIdSafeFileTTL, "ten"}}, "Please enter an integer.", CPropPageGeneral::kIdSafeFileTTL},
      {CPropPageNotify::kCaption, {{CPropPageNotify::kIdConnections, ""}}, "Please enter an integer.", CPropPageNotify::kIdConnections},
      {CPropPagePrinting::kCaption, {{CPropPagePrinting::kIdWrapEnd, "8O"}, {CPropPagePrinting::kIdWrapAt, "x"}},
       "Please enter an integer.", CPropPagePrinting::kIdWrapAt},
      {CPropPageAdvanced::kCaption, {{CPropPageAdvanced::kIdPacketSize, "--3"}}, "Please enter an integer.", CPropPageAdvanced::kIdPacketSize},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so neither messages nor files of an earlier case can count for
    // this one.
    AdminFixture g;
    g.MakeTree();
    bool stayed = false;
    int focus = 0;
    g.Run([&](ui::PropertySheet& s) {
      // Counts up to the page with the caption. The loop has no end of its own, so a case must
      // name a caption the sheet really has.
      int page = 0;
      while (s.Page(page).Caption() != c.page) ++page;
      s.SetActivePage(page);
      for (const auto& [id, text] : c.typed) s.Page(page).UserTypeText(id, text);
      // Three things must hold: moving to the next page is refused, the same page stays active,
      // and OK is refused as well. The remainder turns the step after the last page into page 0.
      stayed = !s.SetActivePage((page + 1) % s.PageCount()) && s.ActiveIndex() == page &&
               !s.PressOK();
      // Read before Cancel, while the sheet is still open.
      focus = s.Page(page).FocusId();
      s.PressCancel();
    });
    EXPECT_TRUE(stayed) << c.message;
    ASSERT_FALSE(g.ui.messages().empty());
    // More than one message may have come up, as both the page change and OK were tried; only the
    // first is compared.
    EXPECT_EQ(g.ui.messages()[0].request.text, c.message);
    EXPECT_EQ(focus, c.focus) << c.message;
    EXPECT_FALSE(testing_support::PathExists(g.dir / "Config/TOVIK.DAT"));
  }
}

TEST_F(OptionPages, AcceptedValuesAsWritten) {
  ASSERT_TRUE(OpenAndOk("", [](ui::PropertySheet& s) {
    auto& ports = PageOf<CPropPagePorts>(s);
    // The values are typed page by page, and moving on to the next page already has to accept
    // those of the one before.
    s.SetActivePage(&ports);
    ports.UserTypeText(CPropPagePorts::kIdPopIn, " 0 ");
    ports.UserTypeText(CPropPagePorts::kIdClientTimeOut, "0");
    ports.UserTypeText(CPropPagePorts::kIdAddress, " 10.0.0.1 ");
    ports.UserClick(CPropPagePorts::kIdBindTo);
    auto& adv = PageOf<CPropPageAdvanced>(s);
    s.SetActivePage(&adv);
    // Above 65535 on purpose: the packet size does not have the upper limit of the ports.
    adv.UserTypeText(CPropPageAdvanced::kIdPacketSize, "100000");
    auto& notify = PageOf<CPropPageNotify>(s);
    s.SetActivePage(&notify);
    notify.UserTypeText(CPropPageNotify::kIdHostMessage, "  New mail  ");
    notify.UserTypeText(CPropPageNotify::kIdConnections, "-4");
  }));
  std::string w = Written();
  // A zero is accepted but not written as zero: the port becomes 110 and the timeout 10. The
  // blanks around " 0 " do no harm to a number, while those in the address and the message below
  // are kept as typed.
  EXPECT_EQ(Line(w, "POP_In"), "POP_In=110");
  EXPECT_EQ(Line(w, "ClientTimeOut"), "ClientTimeOut=10");
  EXPECT_EQ(Line(w, "IP_Binding"), "IP_Binding=Manual");
  EXPECT_EQ(Line(w, "IP_Address"), "IP_Address= 10.0.0.1 ");
  EXPECT_EQ(Line(w, "TCPPacketSize"), "TCPPacketSize=100000");
  EXPECT_EQ(Line(w, "HostDomainMessage"), "HostDomainMessage=  New mail  ");
  // This count only has to be an integer, so even a negative one is written as typed.
  EXPECT_EQ(Line(w, "NotifyConnections"), "NotifyConnections=-4");
}

TEST_F(OptionPages, DropDownListsShowAndWritePositions) {
  std::string shown_copy, shown_method;
  int hour_sel = 0;
  // 30 and 5 lie past the end of their lists, 3 is a position the copy buffer list has.
  ASSERT_TRUE(OpenAndOk("HouseKeeping=30\r\nLogMethod=5\r\nCopyBufferSize=3\r\n", [&](ui::PropertySheet& s) {
    auto& adv = PageOf<CPropPageAdvanced>(s);
    shown_copy = adv.GetLBText(CPropPageAdvanced::kIdCopyBuffer, adv.GetCurSel(CPropPageAdvanced::kIdCopyBuffer));
    shown_method = std::to_string(adv.GetCurSel(CPropPageAdvanced::kIdLogMethod));
    hour_sel = PageOf<CPropPageGeneral>(s).GetCurSel(CPropPageGeneral::kIdTidyUpHour);
  }));
  EXPECT_EQ(shown_copy, "32 kb");
  EXPECT_EQ(shown_method, "-1");
  EXPECT_EQ(hour_sel, -1);
  std::string w = Written();
  // A value with no place in its list shows as no selection, -1, and pressing OK writes that -1
  // over the 30 from the file.
  EXPECT_EQ(Line(w, "HouseKeeping"), "HouseKeeping=-1");
  EXPECT_EQ(Line(w, "LogMethod"), "LogMethod=-1");
  EXPECT_EQ(Line(w, "CopyBufferSize"), "CopyBufferSize=3");

  AdminFixture g;
  g.MakeTree();
  // Now both values have a place in their lists: 1 selects "Open & Close", and the 7 is replaced
  // below by the user's choice of 23.
  g.WriteConfig("TOVIK.DAT", "LogMethod=1\r\nHouseKeeping=7\r\n");
  std::string method;
  g.Run([&](ui::PropertySheet& s) {
    auto& adv = PageOf<CPropPageAdvanced>(s);
    method = adv.GetLBText(CPropPageAdvanced::kIdLogMethod, adv.GetCurSel(CPropPageAdvanced::kIdLogMethod));
    auto& gen = PageOf<CPropPageGeneral>(s);
    gen.UserSelectEntry(CPropPageGeneral::kIdTidyUpHour, 23);
    s.PressOK();
  });
  EXPECT_EQ(method, "Open & Close");
  EXPECT_EQ(Line(g.ReadConfig("TOVIK.DAT"), "HouseKeeping"), "HouseKeeping=23");
}

TEST_F(OptionPages, LoggingRadiosReachTheSettingsOnlyAtOk) {
  int checked_after_return = 0;
  ASSERT_TRUE(OpenAndOk("LogLevel=Verbose\r\n", [&](ui::PropertySheet& s) {
    auto& log = PageOf<CPropPageLogging>(s);
    s.SetActivePage(&log);
    log.UserClick(CPropPageLogging::kIdLimited);
    log.UserClick(CPropPageLogging::kIdStartAppend);
    // Leaving the page and coming back must not reset the radios from the values, which still hold
    // the old level.
    s.SetActivePage(0);
    s.SetActivePage(&log);  // shown again: the radios stay as left
    checked_after_return = log.IsDlgButtonChecked(CPropPageLogging::kIdLimited);
    // Still the 3 that came from Verbose, although Limited is the radio now checked. The new level
    // reaches the file through OK.
    EXPECT_EQ(log.values.LogLevel, 3);
  }));
  EXPECT_EQ(checked_after_return, 1);
  EXPECT_EQ(Line(Written(), "LogLevel"), "LogLevel=Limited");
  EXPECT_EQ(Line(Written(), "LogStartMode"), "LogStartMode=Append");
}

TEST_F(OptionPages, PostMasterRadioThenCancelWritesNothing) {
  f.Run([](ui::PropertySheet& s) {
    auto& gen = PageOf<CPropPageGeneral>(s);
    gen.UserClick(CPropPageGeneral::kIdPostMasterRemote);
    // Unlike the logging radios, this one changes the page's value at the click. Cancel still has
    // to leave the disk untouched.
    EXPECT_EQ(gen.values.PostMasterLocation, 1);
    EXPECT_EQ(gen.IsDlgButtonChecked(CPropPageGeneral::kIdPostMasterLocal), 0);
    s.PressCancel();
  });
  EXPECT_FALSE(testing_support::PathExists(f.dir / "Config/TOVIK.DAT"));
  EXPECT_FALSE(testing_support::PathExists(f.dir / "~reset.tmp"));
}

TEST_F(OptionPages, SetButtonStoresTheDirectoryAsTyped) {
  for (std::string typed : {"/srv/other", ""}) {
    AdminFixture g;
    g.MakeTree();
    g.Run([&](ui::PropertySheet& s) {
      auto& gen = PageOf<CPropPageGeneral>(s);
      // The field starts out with the directory in use, not with a stored text.
      EXPECT_EQ(gen.GetDlgItemText(CPropPageGeneral::kIdDirectory), g.base());
      gen.UserTypeText(CPropPageGeneral::kIdDirectory, typed);
      gen.UserClick(CPropPageGeneral::kIdSet);
      s.PressOK();
    });
    // The "?" stands for a missing key, so a key that was never stored cannot pass for the typed
    // text.
    EXPECT_EQ(g.store->GetString("Config", "ConfigDir", "?"), typed);
    // Pressing Set gives one message, and the OK that follows adds none.
    ASSERT_EQ(g.ui.messages().size(), 1u);
    EXPECT_EQ(g.ui.messages()[0].request.title, "Local Registry Setup");
    EXPECT_EQ(g.ui.messages()[0].request.text,
              "This change will not take effect until Tovik Administrator has been restarted.");
    EXPECT_EQ(g.ui.messages()[0].request.icon, ui::Icon::Information);
    // The settings still go to the directory found at start-up.
    EXPECT_TRUE(testing_support::PathExists(g.dir / "Config/TOVIK.DAT"));
  }
}

TEST_F(OptionPages, EveryControlRoundTripsItsSetting) {
  // Written exactly as the sheet writes it, with its sections, order, blank lines and CRLF ends,
  // because the comparison is byte for byte. A setting added or moved in the writer has to be
  // changed here too.
  const std::string file =
      "[Logging]\r\nLogToConsole=Yes\r\nLogToFile=Yes\r\nLogFile=SYS:log\\t.log\r\nLogLevel=Diagnostic\r\n"
      "LogStartMode=Append\r\nLogTime=Yes\r\n\r\n[Safety]\r\nKeepSafeCopy=Yes\r\nRemoveSafeFiles=Yes\r\n"
      "SafeFileTTL=14\r\n\r\n[PostMaster]\r\nRemotePostMasterName=pm@example.org\r\n"
      "PostMasterLocation=Remote\r\n\r\n[Ports]\r\nIP_Binding=Manual\r\nIP_Address=10.1.2.3\r\n"
      "POP_In=1110\r\nPOP_Out=995\r\nSMTP_In=2525\r\nSMTP_Out=587\r\n\r\n[Connections]\r\n"
      "MaxPOPWorkers=7\r\nMaxSMTPWorkers=8\r\nMaxPOPClients=9\r\nMaxSMTPClients=99\r\n"
      "AllowPOPClients=No\r\nAllowSMTPClients=No\r\nEnablePOPCollection=Yes\r\n"
      "EnableSMTPConnection=Yes\r\nEnableSMTPExternal=Yes\r\n\r\n[TimeOuts]\r\nPOPInTimeOut=1\r\n"
      "SMTPOutTimeOut=2\r\nClientTimeOut=3\r\n\r\n[Advanced]\r\nCopyBufferSize=7\r\nLogMethod=1\r\n"
      "TCPPacketSize=1500\r\n\r\n[General]\r\nPrimaryDomain=example.org\r\nHouseKeeping=4\r\n\r\n"
      "[Management]\r\nRemoteManage=Yes\r\nRemoteUpdate=Yes\r\n\r\n[Notification]\r\n"
      "HostDomainNotification=No\r\nRemoteDomainNotification=Yes\r\nHostDomainMessage=Hosted\r\n"
      "RemoteDomainMessage=Remote\r\nNotifyConnections=12\r\n\r\n[User Accounts]\r\n"
      "CreateWelcome=No\r\nWelcomeFile=/srv/welcome.txt\r\nDefaultPassword=secret\r\n\r\n[Printing]\r\n"
      "WrapLines=Yes\r\nHoldJobs=Yes\r\nPrintBanner=Yes\r\nLineWrapAt=60\r\nLineWrapEnd=70\r\n";
  // Nothing is typed or clicked, so any difference comes from loading a value into its control or
  // reading it back.
  ASSERT_TRUE(OpenAndOk(file));
  EXPECT_EQ(Written(), file);
}

}  // namespace
