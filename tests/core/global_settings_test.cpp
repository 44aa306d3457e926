/*
 * Pins down how TOVIK.DAT text becomes a GlobalSettings and how that is written back. Read applies
 * text to fresh settings, and the tests then look either at single fields, for what the reader
 * clamps or recognises, or at the text FormatGlobalSettings makes of them, through WrittenLine
 * when one line is enough. The last test calls ApplyGlobalSettings itself because it needs the
 * ReadStatus, which Read drops.
 */
#include "admin/core/global_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/default_files.h"

namespace tovik {
namespace {

GlobalSettings Read(const std::string& bytes) {
  GlobalSettings s;
  s.logging.LogLevel = 2;  // preset by start-up
  ReadStatus status;
  ApplyGlobalSettings(s, bytes, status);
  return s;
}

// The written line of `key`, or "(absent)".
std::string WrittenLine(const GlobalSettings& s, const std::string& key) {
  std::string out = FormatGlobalSettings(s);
  // The CR LF in front keeps a key from matching the tail of a longer one; it also means a key on
  // the very first line would not be found. p stands at that CR LF, so the line is the e - p - 2
  // characters from p + 2.
  size_t p = out.find("\r\n" + key + "=");
  if (p == std::string::npos) return "(absent)";
  size_t e = out.find("\r\n", p + 2);
  return out.substr(p + 2, e - p - 2);
}

TEST(GlobalSettings, NoFileWritesTheDefaults) {
  EXPECT_EQ(FormatGlobalSettings(Read("")), testing_support::kDefaultTovikDat);
}

TEST(GlobalSettings, DefaultFileReadsBackUnchangedButForSafeFileTTL) {
  // SafeFileTTL 0 written is read back as 1: the reader clamps a present value.
  GlobalSettings s = Read(testing_support::kDefaultTovikDat);
  EXPECT_EQ(s.general.SafeFileTTL, 1);
  // Undoing the one clamped field lets the rest be compared byte for byte.
  s.general.SafeFileTTL = 0;
  EXPECT_EQ(FormatGlobalSettings(s), testing_support::kDefaultTovikDat);
}

// One row of the reader table. The line may hold several lines joined by CR LF, and the field
// comes back as an int so that rows for different settings share one table.
struct ReadCase {
  std::string line;
  std::function<int(const GlobalSettings&)> field;
  int expected;
};

TEST(GlobalSettings, ReaderRules) {
  auto level = [](const GlobalSettings& s) { return s.logging.LogLevel; };
  auto host = [](const GlobalSettings& s) { return s.notify.HostDomainNotification; };
  auto notify = [](const GlobalSettings& s) { return s.notify.NotifyConnections; };
  auto copy = [](const GlobalSettings& s) { return s.advanced.CopyBufferSize; };
  auto packet = [](const GlobalSettings& s) { return s.advanced.TCPPacketSize; };
  auto method = [](const GlobalSettings& s) { return s.advanced.LogMethod; };
  auto ttl = [](const GlobalSettings& s) { return s.general.SafeFileTTL; };
  auto pm = [](const GlobalSettings& s) { return s.general.PostMasterLocation; };
  auto bind = [](const GlobalSettings& s) { return s.ports.IP_Binding; };
  auto welcome = [](const GlobalSettings& s) { return s.accounts.CreateWelcome; };
  auto allow = [](const GlobalSettings& s) { return s.ports.AllowPOPClients; };
  auto console = [](const GlobalSettings& s) { return s.logging.LogToConsole; };
  auto hk = [](const GlobalSettings& s) { return s.general.HouseKeeping; };
  auto start = [](const GlobalSettings& s) { return s.logging.LogStartMode; };
  // Numbers outside a range move to its nearer end: NotifyConnections 0 gives 1 and 5000 gives
  // 1000. LogMethod -2 gives 0, although -1 is kept. Switches differ on unknown text: Off gives 1
  // for CreateWelcome, but x gives 0 for AllowPOPClients. Key names ignore case, yet blanks in
  // front of one keep its line from counting.
  ReadCase cases[] = {
      {"LogLevel=verbose", level, 3},      {"LogLevel=V", level, 3},
      {"LogLevel=Very", level, 3},         {"LogLevel=Informational", level, 2},
      {"LogLevel=Off", level, 0},          {"LogLevel=diagnostic", level, 4},
      {"LogLevel=limited", level, 1},      {"loglevel=   ", level, 0},
      {"HostDomainNotification=Off", host, 1}, {"HostDomainNotification=no", host, 0},
      {"NotifyConnections=0", notify, 1},  {"NotifyConnections=5000", notify, 1000},
      {"CopyBufferSize=12", copy, 7},      {"CopyBufferSize=-3", copy, 0},
      {"TCPPacketSize=100", packet, 256},  {"TCPPacketSize=65536", packet, 65536},
      {"LogMethod=20000", method, 16384},  {"LogMethod=-2", method, 0},
      {"LogMethod=-1", method, -1},        {"LogMethod=1", method, 1},
      {"SafeFileTTL=0", ttl, 1},           {"SafeFileTTL=365", ttl, 90},
      {"PostMasterLocation=remote\r\nPostMasterLocation=Local", pm, 1},
      {"IP_Binding=manual", bind, 1},      {"IP_Binding=Auto", bind, 0},
      {"CreateWelcome=Off", welcome, 1},   {"CreateWelcome=N", welcome, 0},
      {"AllowPOPClients=x", allow, 0},     {"LOGTOCONSOLE=yes", console, 1},
      {"logToConsole=Y", console, 1},      {"HouseKeeping=30", hk, 30},
      {"HouseKeeping=7 o'clock", hk, 7},   {"LogStartMode=append", start, 1},
      {"LogStartMode=New", start, 0},      {"  LogToConsole=Yes", console, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.field(Read(c.line + "\r\n")), c.expected) << c.line;
}

// Each row is read and then written again. A zero port comes out as its default, POP_In as 110,
// but -5 passes through. LogToFile=Yes with no LogFile is written as No, while a LogFile alone is
// kept. The rows with %s and %n show that a text is never used as a format string.
TEST(GlobalSettings, WriterRules) {
  struct Case {
    std::string file;
    std::string key;
    std::string line;
  } cases[] = {
      {"POP_In=0", "POP_In", "POP_In=110"},
      {"SMTP_Out=0", "SMTP_Out", "SMTP_Out=25"},
      {"MaxPOPWorkers=0", "MaxPOPWorkers", "MaxPOPWorkers=1"},
      {"ClientTimeOut=0", "ClientTimeOut", "ClientTimeOut=10"},
      {"POP_In=-5", "POP_In", "POP_In=-5"},
      {"LogToFile=Yes", "LogToFile", "LogToFile=No"},
      {"LogToFile=Yes", "LogFile", "(absent)"},
      {"LogToFile=Yes\r\nLogFile=SYS:tovik.log", "LogToFile", "LogToFile=Yes"},
      {"LogFile=SYS:tovik.log", "LogFile", "LogFile=SYS:tovik.log"},
      {"DefaultPassword=100%s%d", "DefaultPassword", "DefaultPassword=100%s%d"},
      {"WelcomeFile=C:\\w%n.txt", "WelcomeFile", "WelcomeFile=C:\\w%n.txt"},
      {"HostDomainMessage=  Hi there  ", "HostDomainMessage", "HostDomainMessage=Hi there"},
      {"PrimaryDomain=a=b", "PrimaryDomain", "PrimaryDomain=a=b"},
      {"HouseKeeping=-7", "HouseKeeping", "HouseKeeping=-7"},
      {"LogLevel=Garbage", "LogLevel", "LogLevel=None"},
      {"LogStartMode=A", "LogStartMode", "LogStartMode=Append"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrittenLine(Read(c.file + "\r\n"), c.key), c.line) << c.file;
}

TEST(GlobalSettings, OverlongLineCutsReadingShort) {
  GlobalSettings s;
  ReadStatus status;
  // The X line is 2002 characters long, more than the reader takes, so PrimaryDomain before it is
  // applied and POP_In after it stays at 110.
  ApplyGlobalSettings(s, "PrimaryDomain=a\r\nX=" + std::string(2000, 'x') + "\r\nPOP_In=7\r\n", status);
  EXPECT_TRUE(status.cut_short);
  EXPECT_EQ(s.general.PrimaryDomain, "a");
  EXPECT_EQ(s.ports.POP_In, 110);
}

}  // namespace
}  // namespace tovik
