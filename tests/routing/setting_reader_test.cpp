// The shared pieces of the list readers: texts that outlive the line they came from,
// the index table, and readers fed lines that must be read byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "admin/routing/domain_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// A literal's bytes, NUL bytes inside included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Lines with a CR inside or a NUL are read byte by byte; the others are cut out whole.
const std::string kMixedLines = Bytes(
    "A=1\r\n"
    "K\rey=Va\rlue\r\n"
    "B  =  two  \r\n"
    "N=x\0y\r\n"
    "#c=3\r\n"
    "Last=\r end\r\n"
    "Tail=t\r");

TEST(SettingReader, TextsStayValidAfterTheWholeReading) {
  Settings expected;
  ReadStatus expected_status;
  ForEachSetting(kMixedLines, expected_status, [&](const std::string& k, const std::string& v) {
    expected.push_back({k, v});
  });
  ASSERT_EQ(expected.size(), 6u);

  SettingReader reader(kMixedLines);
  ReadStatus status;
  std::vector<std::pair<std::string_view, std::string_view>> views;
  reader.ForEach(status, [&](std::string_view k, std::string_view v) { views.push_back({k, v}); });
  Settings got;
  for (const auto& [k, v] : views) got.push_back({std::string(k), std::string(v)});
  EXPECT_EQ(got, expected);
  EXPECT_EQ(status.cut_short, expected_status.cut_short);
}

TEST(SettingReader, ViewLoopMatchesTheCopyingLoop) {
  const std::string cases[] = {
      kMixedLines,
      "",
      "A=1\r\n" + std::string(1024, 'k') + "\r\nB=2\r\n",
      "K=" + std::string(1023, 'v') + "\r\r\r\nB=2",
      Bytes("\0A=1\r\nB=\0\r\n=v\r\n \r\n"),
  };
  for (const std::string& bytes : cases) {
    Settings copied, viewed;
    ReadStatus copied_status, viewed_status;
    ForEachSetting(bytes, copied_status, [&](const std::string& k, const std::string& v) {
      copied.push_back({k, v});
    });
    ForEachSettingView(bytes, viewed_status, [&](std::string_view k, std::string_view v) {
      viewed.push_back({std::string(k), std::string(v)});
    });
    EXPECT_EQ(viewed, copied) << bytes.size();
    EXPECT_EQ(viewed_status.cut_short, copied_status.cut_short) << bytes.size();
  }
}

TEST(IndexTable, IndexTextsIgnoreCaseAndEntriesStay) {
  IndexTable<int> table;
  size_t a = table.Entry("a1");
  table.At(a) = 7;
  EXPECT_EQ(table.Entry("A1"), a);
  EXPECT_EQ(table["a1"], 7);
  EXPECT_EQ(table.Find("b"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);
  // Only 'A'..'Z' fold: other bytes must match exactly.
  table["\xc4"] = 1;
  EXPECT_EQ(table.Find("\xe4"), nullptr);
  table[""] = 5;
  ASSERT_NE(table.Find(""), nullptr);
  EXPECT_EQ(*table.Find(""), 5);

  // Many entries, looked up in turns and in other cases, keep their numbers and values.
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i)
    texts.push_back("x" + IndexText(static_cast<std::uint32_t>(i), 16));
  std::vector<size_t> entries;
  for (size_t i = 0; i < texts.size(); ++i) {
    entries.push_back(table.Entry(texts[i]));
    table.At(entries.back()) = static_cast<int>(i);
  }
  for (size_t i = 0; i < texts.size(); i += 7) {
    std::string upper = texts[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(table.Entry(upper), entries[i]);
    EXPECT_EQ(table.Entry(texts[(i * 31) % texts.size()]), entries[(i * 31) % texts.size()]);
    ASSERT_NE(table.Find(upper), nullptr);
    EXPECT_EQ(*table.Find(upper), static_cast<int>(i));
  }
  EXPECT_EQ(table["a1"], 7);
}

// The texts of lines read byte by byte are used after the whole file has been read.
TEST(SettingReader, ReadersKeepTextsOfLinesReadByteByByte) {
  std::string domains =
      "HostDomain1=ex\rample.org\r\n"
      "RemoteDomain1=far.org\r\n"
      "RemoteDestination1=relay\r.far.org\r\n"
      "RemoteRecipient1=post\rmaster@far.org\r\n";
  for (int i = 2; i < 200; ++i) domains += "HostDomain" + std::to_string(i) + "=h.org\r\n";
  DomainLists lists = ParseDomainFile(domains);
  ASSERT_EQ(lists.hosted.size(), 199u);
  EXPECT_EQ(lists.hosted[0].name, "example.org");
  ASSERT_EQ(lists.remote.size(), 1u);
  EXPECT_EQ(lists.remote[0].destination, "relay.far.org");
  EXPECT_EQ(lists.remote[0].recipient, "postmaster@far.org");

  std::string responders =
      "ResponderAddress0=in\rfo@x.org\r\n"
      "AttachFile0=/a/o\rne\r\n"
      "Subscribe0=LI\rST@x.org\r\n";
  for (int i = 1; i < 200; ++i) responders += "AttachFile0=/a/" + std::to_string(i) + "\r\n";
  RespondFile file = ParseRespondFile(responders, {"list@X.org"});
  ASSERT_EQ(file.responders.size(), 1u);
  EXPECT_EQ(file.responders[0].address, "info@x.org");
  EXPECT_EQ(file.responders[0].subscribe, "LIST@x.org");
  ASSERT_EQ(file.responders[0].attachments.size(), 200u);
  EXPECT_EQ(file.responders[0].attachments[0], "/a/one");
  EXPECT_EQ(file.responders[0].attachments[199], "/a/199");
}

}  // namespace
}  // namespace tovik
