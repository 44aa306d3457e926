// The reader's account of lines ended by CR alone: a CR followed by text on a line that
// no LF ends. Line ends of CR LF or LF alone, CR bytes inside a line that an LF ends and
// CR bytes at the very end do not count; what the reader delivers stays the same.
#include <gtest/gtest.h>

#include <string>

#include "admin/core/config_syntax.h"
#include "admin/core/file_warnings.h"

namespace tovik {
namespace {

struct FlagCase {
  const char* name;
  std::string bytes;
  bool cr_line_ends;
  bool cut_short;
};

const std::string kLongCrOnly = "[UserNames]\r" + [] {
  std::string s;
  for (int i = 0; i < 100; ++i) s += "EMailName" + std::to_string(i) + "=user\r";
  return s;
}();

const FlagCase kFlagCases[] = {
    {"CR LF file", "[S]\r\nA=1\r\nB=2\r\n", false, false},
    {"LF file", "[S]\nA=1\nB=2\n", false, false},
    {"CR LF file, last line without end", "A=1\r\nB=2", false, false},
    {"lone CR at the very end", "A=1\r\nB=2\r", false, false},
    {"CR bytes at the very end", "A=1\r\nB=2\r\r\r", false, false},
    {"CR inside a line an LF ends", "A=x\ry\r\nB=2\r\n", false, false},
    {"CR alone inside a CR LF file", "A=1\r\nB=2\rC=3\r\nD=4\r\n", false, false},
    {"CR CR LF line ends", "A=1\r\r\nB=2\r\r\n", false, false},
    {"CR-only file", "A=1\rB=2\r", true, true},
    {"CR-only file without equals", "[S]\rjunk\r", true, true},
    {"CR-only file, a blank line first", "\r\rA=1\r", true, true},
    {"CR before the equals at the end", "A=1\r\nK\r=v", true, true},
    {"CR-only lines after CR LF ones", "A=1\r\nB=2\rC=3", true, true},
    {"CR-only file over 1024 bytes", kLongCrOnly, true, true},
    {"over-long line without CR", "A=1\r\n" + std::string(1100, 'x') + "\r\nB=2\r\n", false, true},
    {"CR only after the first 1024 bytes", "K=" + std::string(1100, 'v') + "\rB=2\r", false, true},
};

TEST(CrLineEnds, ReaderFlagsOnlyLinesEndedByCrAlone) {
  for (const auto& c : kFlagCases) {
    SCOPED_TRACE(c.name);
    for (bool bytewise : {false, true}) {
      ConfigFileReader reader(c.bytes, bytewise);
      std::string key, value;
      for (LineResult r = LineComplete; r == LineComplete || r == LineWithoutEquals;)
        r = reader.ReadConfigLine(key, value);
      EXPECT_EQ(reader.cr_line_ends(), c.cr_line_ends) << bytewise;
    }
    ReadStatus status;
    ForEachSetting(c.bytes, status, [](const std::string&, const std::string&) {});
    EXPECT_EQ(status.cr_line_ends, c.cr_line_ends);
    EXPECT_EQ(status.cut_short, c.cut_short);
  }
}

// The file still reads as it always did: as one line, up to the first LF.
TEST(CrLineEnds, SettingsReadAsBefore) {
  std::vector<std::pair<std::string, std::string>> got;
  ReadStatus status;
  ForEachSetting("A=1\r\nB=2\rC=3\r", status, [&](const std::string& k, const std::string& v) {
    got.push_back({k, v});
  });
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"A", "1"}, {"B", "2C=3\r"}}));
  EXPECT_TRUE(status.cr_line_ends);
}

TEST(CrLineEnds, WarningSaysWhatCutTheReadingShort) {
  ReadStatus long_line, cr_only;
  long_line.cut_short = true;
  cr_only.cut_short = cr_only.cr_line_ends = true;
  EXPECT_EQ(CutShortWarning("ALIAS.DAT", long_line), CutShortWarning("ALIAS.DAT"));
  const Warning w = CutShortWarning("ALIAS.DAT", cr_only);
  EXPECT_EQ(w, CrLineEndsWarning("ALIAS.DAT"));
  EXPECT_EQ(w.title, "Read File Failed");
  EXPECT_EQ(w.text, std::string("ALIAS.DAT") + kCrLineEndsText);
  EXPECT_EQ(w.text.find("1024"), std::string::npos);
}

}  // namespace
}  // namespace tovik
