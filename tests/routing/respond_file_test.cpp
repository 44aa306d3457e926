/*
 * Checks the text form of auto-responder records without touching the disk. RespondFileBytes turns
 * rows into CRLF lines under an [AutoResponders] header, and ParseRespondFile turns such lines
 * back into rows, given the addresses that Subscribe and UnSubscribe may name. Tables of cases pin
 * the two directions separately, and a round trip joins them.
 */
#include "admin/routing/respond_file.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Responders = std::vector<ResponderRecord>;

TEST(RespondFile, WritesRows) {
  // Padded on purpose: in the expected bytes subject, path and list addresses lose their outer
  // spaces, while ReplyTo1 keeps its own.
  ResponderRecord full{"info@x",   " hello ", " /msg/info.txt ", " reply@x ",
                       " list@x ", " old@x ", {"/a 1", "/b"}};
  struct Case {
    Responders rows;
    std::string bytes;
  } cases[] = {
      {{}, "[AutoResponders]\r\n"},
      {{{"only@x", "", "", "", "", "", {}}}, "[AutoResponders]\r\nResponderAddress0=only@x\r\n"},
      {{{"a@x", "", "", "", "", "", {}}, full},
       "[AutoResponders]\r\nResponderAddress0=a@x\r\nResponderAddress1=info@x\r\n"
       "Subject1=hello\r\nMessagePath1=/msg/info.txt\r\nReplyTo1= reply@x \r\n"
       "Subscribe1=list@x\r\nUnSubscribe1=old@x\r\nAttachFile1=/a 1\r\nAttachFile1=/b\r\n"},
      {{{"p@x", "100%s done", "   ", "", "", "", {}}},
       "[AutoResponders]\r\nResponderAddress0=p@x\r\nSubject0=100%s done\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RespondFileBytes(c.rows), c.bytes);

  // The cases hold copies of this record, so trimming it here cannot change what was written
  // above.
  TrimResponderTexts(full);
  EXPECT_EQ(full.subject, "hello");
  EXPECT_EQ(full.replyTo, " reply@x ");
}

TEST(RespondFile, IndexTextsAreDecimalFromZero) {
  // Eleven rows reach index 10, the first with two digits.
  Responders rows(11);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].address = "r" + std::to_string(i);
  std::string bytes = RespondFileBytes(rows);
  EXPECT_NE(bytes.find("ResponderAddress0=r0\r\nResponderAddress1=r1\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("ResponderAddress10=r10\r\n"), std::string::npos);
}

TEST(RespondFile, ReadsResponders) {
  // Mixed case here against list@x in the file: matching ignores case, and the row keeps the
  // file's spelling.
  const std::vector<std::string> lists = {"List@X", "other@x"};
  struct Case {
    const char* name;
    std::string bytes;
    Responders rows;
  } cases[] = {
      {"subscribe listed in any case",
       "ResponderAddress0=a\r\nSubscribe0=list@x\r\n",
       {{"a", "", "", "", "list@x", "", {}}}},
      {"subscribe not listed",
       "ResponderAddress0=a\r\nSubscribe0=nope\r\nUnSubscribe0=x\r\n",
       {{"a", "", "", "", "", "", {}}}},
      {"unlisted line keeps earlier value",
       "ResponderAddress0=a\r\nUnSubscribe0=other@x\r\nUnSubscribe0=nope\r\n",
       {{"a", "", "", "", "", "other@x", {}}}},
      {"keys anywhere, index case, attachments in order",
       "attachfile7=/1\r\nResponderAddress7=a\r\nSUBJECT7=s\r\nMessagePath7=m\r\n"
       "ReplyTo7=r1\r\nReplyTo7=r2\r\nAttachFile7=/2\r\nAttachFile7=/1\r\n",
       {{"a", "s", "m", "r2", "", "", {"/1", "/2", "/1"}}}},
      {"blank value takes part only in the other keys",
       "ResponderAddress0=   \r\nResponderAddress1=b\r\nSubject1=old\r\nSubject1=   \r\n",
       {{"b", "", "", "", "", "", {}}}},
      {"duplicate addresses kept",
       "ResponderAddress0=a\r\nResponderAddress1=A\r\n",
       {{"a", "", "", "", "", "", {}}, {"A", "", "", "", "", "", {}}}},
  };
  // The number after a key ties lines to a row, so the lines for index 7 form one record although
  // attachfile7 comes before its address.
  for (const Case& c : cases)
    EXPECT_EQ(ParseRespondFile(c.bytes, lists).responders, c.rows) << c.name;
}

TEST(RespondFile, RoundTrip) {
  // Comes back equal because the texts have no outer spaces and both list addresses are passed to
  // the parser.
  Responders rows = {{"a@x", "s", "m", "r", "list@x", "", {"/f1", "/f2"}},
                     {"b@x", "", "", "", "", "other@x", {}}};
  EXPECT_EQ(ParseRespondFile(RespondFileBytes(rows), {"list@x", "other@x"}).responders, rows);
}

}  // namespace
}  // namespace tovik
