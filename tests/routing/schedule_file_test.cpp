/*
 * Checks the conversion between the text of a schedule file and its timers and ProcessAt entries,
 * in both directions and on strings alone. Reading keeps numbers as they stand. The ranges are
 * applied by ScheduleFileBytes when it writes and by CorrectScheduleRanges when it is called, so
 * reading and correcting are tested apart. Entries are written last row first and reading restores
 * their order, so a written file parses back to the same rows.
 */
#include "admin/routing/schedule_file.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Entries = std::vector<ScheduleEntry>;

// The file that directory setup seeds into a new configuration directory.
const char kSeededFile[] =
    "[Timers]\r\nProcessLocal=1\r\nProcessRemote=60\r\nInboundPOPProcessing=WithLocal\r\n"
    "MaxWaitingMail=1\r\nMaxMailAge=15\r\nOutboundSMTPProcessing=MessageAge\r\n";

// The seven seeded lines keep their values, but the output is longer than the input. The absent
// POPWithSMTPConnect is written as Yes, and the [Schedule] header appears even with no entries.
TEST(ScheduleFile, SeededFileReadAndWrittenUnchanged) {
  ScheduleFile file = ParseScheduleFile(kSeededFile);
  EXPECT_EQ(ScheduleFileBytes(file.timers, file.entries),
            "[Timers]\r\nProcessLocal=1\r\nProcessRemote=60\r\nInboundPOPProcessing=WithLocal\r\n"
            "MaxWaitingMail=1\r\nMaxMailAge=15\r\nOutboundSMTPProcessing=MessageAge\r\n"
            "POPWithSMTPConnect=Yes\r\n\r\n[Schedule]\r\n");
}

// A number below the range does not go to the nearest bound in every field. ProcessLocal allows 0,
// yet -5 is written as 1, while MaxWaitingMail turns -3 into 0.
TEST(ScheduleFile, RangeCorrectionsAtWriting) {
  struct Case {
    // A pointer to member lets one table drive all four numeric fields.
    std::int32_t ScheduleTimers::*field;
    std::int32_t typed;
    const char* written;
  } cases[] = {
      {&ScheduleTimers::processLocal, -5, "ProcessLocal=1"},
      {&ScheduleTimers::processLocal, 0, "ProcessLocal=0"},
      {&ScheduleTimers::processLocal, 1440, "ProcessLocal=1439"},
      {&ScheduleTimers::processRemote, -1, "ProcessRemote=1"},
      {&ScheduleTimers::processRemote, 1439, "ProcessRemote=1439"},
      {&ScheduleTimers::maxWaitingMail, 101, "MaxWaitingMail=100"},
      {&ScheduleTimers::maxWaitingMail, -3, "MaxWaitingMail=0"},
      {&ScheduleTimers::maxMailAge, 240, "MaxMailAge=239"},
      {&ScheduleTimers::maxMailAge, -1, "MaxMailAge=0"},
  };
  for (const Case& c : cases) {
    ScheduleTimers t;
    t.*(c.field) = c.typed;
    // The line ends on both sides force a match of the whole line. Without the closing one,
    // "ProcessLocal=1" would also be found in "ProcessLocal=1439".
    EXPECT_NE(ScheduleFileBytes(t, {}).find(std::string("\r\n") + c.written + "\r\n"),
              std::string::npos)
        << c.written;
    CorrectScheduleRanges(t);  // what the page holds afterwards
    // The expected number is the text after '=', so "MaxMailAge=239" gives "239". Writing and
    // correcting in place must therefore agree on each case.
    EXPECT_EQ(std::to_string(t.*(c.field)),
              std::string(c.written).substr(std::string(c.written).find('=') + 1));
  }
}

// The layout is fixed: two letters for the day in either case, a space, two places for the hour, a
// colon and two digits for the minute. "Mo  8:05" fills the hour's first place with a blank and is
// taken, while "Mo 8:05" is one character short. 08:07 is refused because it is off the
// five-minute steps.
TEST(ScheduleFile, ProcessAtAcceptance) {
  struct Case {
    const char* value;
    bool taken;
    ScheduleEntry entry;
  } cases[] = {
      {"mo 08:05", true, {"Monday", "08:05"}},
      {"SU 23:55", true, {"Sunday", "23:55"}},
      {"Fr 17:30", true, {"Friday", "17:30"}},
      {"Mo  8:05", true, {"Monday", "08:05"}},  // the hour's number is 8
      {"Mo 08:07", false, {}},
      {"Mo 24:00", false, {}},
      {"Mo 8:05", false, {}},
      {"Xx 08:00", false, {}},
      {"Mo 08:60", false, {}},
      {"Mo-08:00", false, {}},
      {"Mo 08.00", false, {}},
      {"Mo 08:00x", false, {}},
  };
  for (const Case& c : cases) {
    ScheduleEntry entry;
    EXPECT_EQ(ParseProcessAt(c.value, entry), c.taken) << c.value;
    if (c.taken) {
      EXPECT_EQ(entry, c.entry) << c.value;
    }
  }
}

TEST(ScheduleFile, ReadsTimers) {
  // The settings are read although no [Timers] header comes before them, and "processremote" shows
  // that names ignore case. A number ends at the first character that does not belong to it, so
  // "30 min" is 30 and "abc" is 0. After POPWithSMTPConnect=no, a later Yes does not switch it
  // back on.
  ScheduleFile file = ParseScheduleFile(
      "ProcessLocal=-5\r\nprocessremote=30 min\r\nMaxWaitingMail=abc\r\nMaxMailAge=500\r\n"
      "InboundPOPProcessing=polled\r\nOutboundSMTPProcessing=Never\r\nPOPWithSMTPConnect=no\r\n"
      "POPWithSMTPConnect=Yes\r\n");
  EXPECT_EQ(file.timers.processLocal, -5);  // no correction at reading
  EXPECT_EQ(file.timers.processRemote, 30);
  EXPECT_EQ(file.timers.maxWaitingMail, 0);
  EXPECT_EQ(file.timers.maxMailAge, 500);
  EXPECT_EQ(file.timers.inboundPOPProcessing, InboundProcessing::Polled);
  EXPECT_EQ(file.timers.outboundSMTPProcessing, OutboundProcessing::nMessagesWaiting);
  EXPECT_FALSE(file.timers.popWithSMTPConnect);

  // An unknown value sets the choice back instead of keeping the earlier one: Polled followed by x
  // ends at WithLocal, and MessageAge followed by q at Scheduled. The same two values hold when
  // the line is absent.
  struct Choice {
    std::string line;
    InboundProcessing in;
    OutboundProcessing out;
  } choices[] = {
      {"InboundPOPProcessing=Scheduled\r\n", InboundProcessing::Scheduled,
       OutboundProcessing::Scheduled},
      {"InboundPOPProcessing=Polled\r\nInboundPOPProcessing=x\r\n", InboundProcessing::WithLocal,
       OutboundProcessing::Scheduled},
      {"OutboundSMTPProcessing=messageage\r\n", InboundProcessing::WithLocal,
       OutboundProcessing::MessageAge},
      {"OutboundSMTPProcessing=MessageAge\r\nOutboundSMTPProcessing=q\r\n",
       InboundProcessing::WithLocal, OutboundProcessing::Scheduled},
  };
  for (const Choice& c : choices) {
    ScheduleFile f = ParseScheduleFile(c.line);
    EXPECT_EQ(f.timers.inboundPOPProcessing, c.in) << c.line;
    EXPECT_EQ(f.timers.outboundSMTPProcessing, c.out) << c.line;
  }
}

TEST(ScheduleFile, WritesTimerChoices) {
  // Fields not set here show the defaults of ScheduleTimers, among them MaxWaitingMail=0, where
  // the seeded file has 1.
  ScheduleTimers t;
  t.inboundPOPProcessing = InboundProcessing::Scheduled;
  t.outboundSMTPProcessing = OutboundProcessing::nMessagesWaiting;
  t.popWithSMTPConnect = false;
  EXPECT_EQ(ScheduleFileBytes(t, {}),
            "[Timers]\r\nProcessLocal=1\r\nProcessRemote=60\r\nInboundPOPProcessing=Scheduled\r\n"
            "MaxWaitingMail=0\r\nMaxMailAge=15\r\nOutboundSMTPProcessing=nMessagesWaiting\r\n"
            "POPWithSMTPConnect=No\r\n\r\n[Schedule]\r\n");
  t.inboundPOPProcessing = InboundProcessing::Polled;
  t.outboundSMTPProcessing = OutboundProcessing::Scheduled;
  std::string bytes = ScheduleFileBytes(t, {});
  EXPECT_NE(bytes.find("InboundPOPProcessing=Polled\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("OutboundSMTPProcessing=Scheduled\r\n"), std::string::npos);
}

TEST(ScheduleFile, RowsWrittenBottomUpReadBackInOrder) {
  Entries rows = {{"Monday", "07:30"}, {"Friday", "17:00"}};
  std::string bytes = ScheduleFileBytes({}, rows);
  // Friday is the lower row, so it comes first in the file.
  EXPECT_NE(bytes.find("[Schedule]\r\nProcessAt=Fr 17:00\r\nProcessAt=Mo 07:30\r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(ParseScheduleFile(bytes).entries, rows);
  // Unusable values are skipped; duplicates are not removed.
  EXPECT_EQ(ParseScheduleFile("ProcessAt=Mo 08:07\r\nProcessAt=tu 01:00\r\nProcessAt=Tu 01:00\r\n")
                .entries,
            (Entries{{"Tuesday", "01:00"}, {"Tuesday", "01:00"}}));
}

}  // namespace
}  // namespace tovik
