/*
 * Works the schedule page as a user would, by clicks, selections and typed text, and checks the
 * list, the messages shown and what ends up in SCHEDULE.DAT. The cases run from adding and
 * removing rows, through corrected and refused numbers, to a file that cannot be opened. Tests
 * that loop over cases build a new AdminFixture each time, so no file or answer carries over to
 * the next case.
 */
#include "admin/routing/schedule_page.h"

#include <cstdio>

#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageSchedule;

// These values lie within their ranges, so saving leaves them alone. The text stops right after
// the [Schedule] header so that a test can append ProcessAt lines.
constexpr const char* kTimers =
    "[Timers]\r\nProcessLocal=1\r\nProcessRemote=60\r\nInboundPOPProcessing=WithLocal\r\n"
    "MaxWaitingMail=1\r\nMaxMailAge=15\r\nOutboundSMTPProcessing=MessageAge\r\n"
    "POPWithSMTPConnect=Yes\r\n\r\n[Schedule]\r\n";

TEST_F(RoutingPages, ScheduleAddOnSeveralDaysOnceAndRemove) {
  f.WriteConfig("SCHEDULE.DAT", std::string(kTimers) + "ProcessAt=Sa 09:00\r\n");
  ASSERT_TRUE(Drive<P>([&](P& page) {
    // The day ids are consecutive, so +2 is Wednesday and +4 is Friday.
    for (int day : {P::kIdMonday, P::kIdMonday + 2, P::kIdMonday + 4}) page.UserClick(day);
    // Entries are chosen by index, not by value. Hour 7 is "07", and minute 6 is "30" because the
    // minutes go in steps of five.
    page.UserSelectEntry(P::kIdHour, 7);
    page.UserSelectEntry(P::kIdMinute, 6);
    page.UserClick(P::kIdAdd);
    // The second click must add no further rows.
    page.UserClick(P::kIdAdd);
    EXPECT_EQ(Rows(page.List(P::kIdList)),
              (std::vector<std::string>{"Saturday=09:00", "Monday=07:30", "Wednesday=07:30",
                                        "Friday=07:30"}));
    // Both numbers refer to the list as it stands before the removal: 0 is Saturday and 2 is
    // Wednesday. Monday and Friday remain, and the file holds them in reverse.
    page.UserSelectRows(P::kIdList, {0, 2});
    page.UserClick(P::kIdRemove);
  }));
  EXPECT_EQ(Written("SCHEDULE.DAT"),
            std::string(kTimers) + "ProcessAt=Fr 07:30\r\nProcessAt=Mo 07:30\r\n");
}

TEST_F(RoutingPages, ScheduleNumbersAreCorrectedWhenWritten) {
  struct Case {
    int field;
    const char* typed;
    const char* line;
  } cases[] = {
      {P::kIdProcessLocal, "-5", "ProcessLocal=1"},
      {P::kIdProcessLocal, "0", "ProcessLocal=0"},
      {P::kIdProcessLocal, "1440", "ProcessLocal=1439"},
      {P::kIdProcessRemote, "-1", "ProcessRemote=1"},
      {P::kIdMaxWaitingMail, "101", "MaxWaitingMail=100"},
      {P::kIdMaxMailAge, "240", "MaxMailAge=239"},
      {P::kIdMaxMailAge, " -1 ", "MaxMailAge=0"},
  };
  for (const auto& c : cases) {
    AdminFixture g;
    g.MakeTree();
    ASSERT_TRUE(g.Run([&](ui::PropertySheet& sheet) {
      Show<P>(sheet).UserTypeText(c.field, c.typed);
      sheet.PressOK();
    }));
    EXPECT_NE(g.ReadConfig("SCHEDULE.DAT").find(std::string("\r\n") + c.line + "\r\n"),
              std::string::npos)
        << c.line;
  }
}

TEST_F(RoutingPages, ScheduleNumberFieldMustHoldAnInteger) {
  bool stayed = false;
  f.Run([&](ui::PropertySheet& sheet) {
    Show<P>(sheet).UserTypeText(P::kIdMaxMailAge, "ten");
    // A refused OK leaves the sheet open, so it is then closed with Cancel.
    stayed = !sheet.PressOK();
    sheet.PressCancel();
  });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter an integer."});
}

TEST_F(RoutingPages, ScheduleFileThatCannotBeOpenedAsksRetryOrCancel) {
  for (bool retry : {false, true}) {
    AdminFixture g;
    g.MakeTree();
    std::string config = g.base() + "Config", away = g.base() + "Away";
    int asked_times = 0;
    // Other files in the vanished directory may raise messages too. They are answered here without
    // being counted, so that asked_times covers SCHEDULE.DAT alone.
    g.ui.SetFallback([&](const ui::MessageRequest& r) {
      if (r.title != "File Open Failed" || r.text.find("SCHEDULE.DAT") == std::string::npos)
        return r.buttons == ui::Buttons::RetryCancel ? ui::Answer::Cancel : ui::Answer::Ok;
      EXPECT_EQ(r.icon, ui::Icon::Error);
      // The directory returns while the second question is open. The first Retry therefore fails
      // again and the second succeeds, which makes two questions, against one when the answer is
      // Cancel.
      if (++asked_times == 2 && retry) std::rename(away.c_str(), config.c_str());
      return retry ? ui::Answer::Retry : ui::Answer::Cancel;
    });
    bool closed = false;
    g.Run([&](ui::PropertySheet& sheet) {
      Show<P>(sheet).UserTypeText(P::kIdProcessLocal, "5");
      std::rename(config.c_str(), away.c_str());  // the directory vanishes: nothing opens
      closed = sheet.PressOK();
    });
    // The sheet closes even when the user gives up on the file.
    EXPECT_TRUE(closed) << retry;
    EXPECT_EQ(asked_times, retry ? 2 : 1);
    std::string written = g.ReadConfig("SCHEDULE.DAT");
    if (retry) {
      EXPECT_NE(written.find("\r\nProcessLocal=5\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(written, "");
    }
    bool seen = false;
    std::string text = "Could not open " + g.base() +
                       "Config/SCHEDULE.DAT.  What should I do "
                       "with this problem?";
    for (const auto& m : g.ui.MessageTexts()) seen = seen || m == text;
    EXPECT_TRUE(seen);
  }
}

}  // namespace
