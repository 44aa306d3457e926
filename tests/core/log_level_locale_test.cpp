// TOVIK.DAT is read the same under every locale: the log level's letter folds as ASCII,
// so a single-byte locale with case pairs of its own (Turkish dotted and dotless i)
// changes nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "admin/core/global_settings.h"

namespace tovik {
namespace {

int LogLevelOf(const std::string& bytes) {
  GlobalSettings s;
  s.logging.LogLevel = 2;
  ReadStatus status;
  ApplyGlobalSettings(s, bytes, status);
  return s.logging.LogLevel;
}

TEST(LogLevelLocale, ALocaleOfItsOwnCasePairsReadsTheSameLevels) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const char* used = nullptr;
  for (const char* name : {"tr_TR.ISO-8859-9", "tr_TR.iso88599", "tr_TR"})
    if (std::setlocale(LC_CTYPE, name)) {
      used = name;
      break;
    }
  if (!used) GTEST_SKIP() << "no Turkish single-byte locale on this machine";
  const int info = LogLevelOf("LogLevel=info\r\n");
  const int dotless = LogLevelOf("LogLevel=\xFDnfo\r\n");
  std::setlocale(LC_CTYPE, before.c_str());
  EXPECT_EQ(info, 2) << used;
  EXPECT_EQ(dotless, 0) << used;
}

}  // namespace
}  // namespace tovik
