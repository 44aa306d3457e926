/*
 * Checks the text of a message's header block piece by piece and then as a whole: folded
 * recipients, date, message id, and the plain and multipart blocks. Expected texts are written out
 * in full, because line ends, padding and order all matter on the wire. Fixed settings, date and
 * id keep the results the same on every run.
 */
#include "sendclient/header_block.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace tovik {
namespace {

// Pads on the left to the exact length and ends in the number, so addresses differ: (20, 7) gives
// 17 letters and @x7. The length must be at least that of the ending.
std::string Address(size_t length, int n) {
  std::string a = "@x" + std::to_string(n);
  return std::string(length - a.size(), 'a') + a;
}

RecipientList Addresses(int count, size_t length) {
  RecipientList list;
  for (int i = 0; i < count; ++i) list.push_back(Address(length, i));
  return list;
}

// Separators do not count towards the eighty: four addresses of 20 make 80 and stay together, the
// fifth makes 100 and folds. The address after a fold is not counted either, so later lines hold
// five.
TEST(FoldRecipientsTest, FoldsPastEightyAndStartsNewHeaderAfterFiveFolds) {
  RecipientList one85 = Addresses(1, 85);
  EXPECT_EQ(FoldRecipients(one85), "\r\n " + one85[0]);

  RecipientList four = Addresses(4, 30);
  EXPECT_EQ(FoldRecipients(four), four[0] + ", " + four[1] + ", \r\n " + four[2] + ", " + four[3]);

  RecipientList fifty = Addresses(50, 20);
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    if (i > 0) expected += ", ";
    if (i == 24 || i == 49) {
      expected += "\r\n \r\nTo: ";  // the fifth fold: a new header begins with the address
    } else if (i % 5 == 4) {
      expected += "\r\n ";
    }
    expected += fifty[i];
  }
  EXPECT_EQ(FoldRecipients(fifty), expected);
}

struct ZoneCase {
  const char* tz;
  std::int64_t t;
  char padding;
  const char* expected;
};

// Zones are POSIX rules, whose sign is the reverse of the header's: EST5 lies west and gives
// -0500, NPT-5:45 gives +0545.
TEST(FormatDateTest, WritesLocalTimeAndZoneWithDaylightSaving) {
  const ZoneCase cases[] = {
      {"UTC0", 1704067205, '0', "01 Jan 2024 00:00:05 +0000"},
      {"UTC0", 1704067205, ' ', " 1 Jan 2024 00:00:05 +0000"},
      {"EST5EDT,M3.2.0,M11.1.0", 1704067205, '0', "31 Dec 2023 19:00:05 -0500"},
      {"EST5EDT,M3.2.0,M11.1.0", 1720000000, '0', "03 Jul 2024 05:46:40 -0400"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1720000000, ' ', " 3 Jul 2024 11:46:40 +0200"},
      {"NST3:30NDT,M3.2.0,M11.1.0", 1704067205, '0', "31 Dec 2023 20:30:05 -0330"},
      {"NPT-5:45", 1704067205, '0', "01 Jan 2024 05:45:05 +0545"},
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    EXPECT_EQ(FormatDate(platform::ToLocalTime(c.t), c.padding), c.expected) << c.tz;
  }
  ::unsetenv("TZ");
}

// The second part is the product cut to 32 bits: 0xffffffff x 2 is 0x1fffffffe and leaves
// fffffffe.
TEST(MessageIdTest, IsTimeAndProductInLowerHex) {
  EXPECT_EQ(MakeMessageId(0x65a1b2c3u, 0).text, "65a1b2c3.0");
  EXPECT_EQ(MakeMessageId(0x10u, 0x7fffu).text, "10.7fff0");
  EXPECT_EQ(MakeMessageId(0xffffffffu, 2).text, "ffffffff.fffffffe");
}

const ClientSettings kSettings{"h", "Ann Lee", "ann@x.org", "", "25"};
const platform::LocalTime kDate{2024, 3, 5, 9, 8, 7, -18000};

TEST(BuildHeaderBlockTest, WritesThePlainHeaderBlock) {
  ComposeBuffer buffer;
  // Far less than the finished block, so the buffer has to grow here too.
  ASSERT_TRUE(buffer.Take(64));
  BuildHeaderBlock(buffer, kSettings, {"b@y.org", "c@z.org"}, "", MakeMessageId(0x1f, 3), kDate,
                   false, Flink32Profile());
  EXPECT_EQ(buffer.text(),
            "From: Ann Lee <ann@x.org>\r\nTo: b@y.org, c@z.org\r\nSubject: [No Subject]\r\n"
            "Date: 05 Mar 2024 09:08:07 -0500\r\nMessage-Id: <1f.5d>\r\n\r\n");
}

TEST(BuildHeaderBlockTest, WritesTheMultipartHeaderBlock) {
  ComposeBuffer buffer;
  ASSERT_TRUE(buffer.Take(16384));
  BuildHeaderBlock(buffer, kSettings, {"b@y.org"}, "Hi %s = there", MakeMessageId(0x1f, 3), kDate,
                   true, Flink16Profile());
  EXPECT_EQ(buffer.text(),
            "From: Ann Lee <ann@x.org>\r\nTo: b@y.org\r\nSubject: Hi %s = there\r\n"
            "Date:  5 Mar 2024 09:08:07 -0500\r\nMessage-Id: <1f.5d>\r\n"
            "Mime-Version: 1.00\r\n"
            "Content-Type: multipart/mixed; boundary=\"----------1f.5d\"\r\n\r\n"
            "This is a multi-part message in MIME format.\r\n"
            "If you are reading this you should probably\r\n"
            "upgrade your mail reader.\r\n------------1f.5d\r\n"
            "Content-Type: text/plain; charset=us-ascii\r\n\r\n");
}

TEST(BuildHeaderBlockTest, GrowsPastTheBufferInsteadOfOverflowing) {
  ComposeBuffer buffer;
  ASSERT_TRUE(buffer.Take(16384));
  // 2000 x 40 characters and 1999 separators of two make 83,998, before any folds.
  RecipientList many = Addresses(2000, 40);  // about 84,000 bytes of To lines
  BuildHeaderBlock(buffer, kSettings, many, "s", MakeMessageId(1, 1), kDate, false,
                   Flink16Profile());
  EXPECT_GT(buffer.length(), 80000u);
  EXPECT_NE(buffer.text().find(many.back() + "\r\nSubject: s"), std::string::npos);
}

}  // namespace
}  // namespace tovik
