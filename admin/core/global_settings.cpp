/*
 * Translates between the text of TOVIK.DAT and the GlobalSettings structure. Reading sets defaults
 * first and then lets ApplySetting() overwrite them for each key found, so a missing file or key
 * still gives usable values. Writing goes through ForEachGlobalSetting(), which fixes the order,
 * section names and spelling, and FormatGlobalSettings() turns that sequence into text. The two
 * directions must agree: a word written here has to begin with the letter the reader tests for.
 */
#include "admin/core/global_settings.h"

#include <algorithm>

#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

namespace tovik {
namespace {

// Only the fields listed here are reset. The others, such as LogLevel, HouseKeeping and the
// strings other than the two messages, keep what the caller's structure held unless the file has a
// line for them.
void SetReaderDefaults(GlobalSettings& s) {
  s.ports.POP_In = 110;
  s.ports.POP_Out = 110;
  s.ports.SMTP_In = 25;
  s.ports.SMTP_Out = 25;
  s.ports.MaxPOPWorkers = 5;
  s.ports.MaxPOPClients = 50;
  s.ports.MaxSMTPClients = 50;
  s.ports.MaxSMTPWorkers = 10;
  s.ports.AllowPOPClients = 1;
  s.ports.AllowSMTPClients = 1;
  s.ports.IP_Binding = 0;
  s.ports.POPInTimeOut = 10;
  s.ports.SMTPOutTimeOut = 10;
  s.ports.ClientTimeOut = 10;
  s.general.PostMasterLocation = 0;
  s.advanced.CopyBufferSize = 0;
  s.advanced.LogMethod = 0;
  s.advanced.TCPPacketSize = 4096;
  s.logging.LogStartMode = 0;
  s.logging.LogTime = 0;
  s.notify.HostDomainNotification = 1;
  s.notify.HostDomainMessage = "You have a new mail message";
  s.notify.NotifyConnections = 4;
  s.notify.RemoteDomainMessage = "You have a new internet mail message";
  s.notify.RemoteDomainNotification = 0;
  s.accounts.CreateWelcome = 1;
  s.printing.LineWrapAt = 72;
  s.printing.LineWrapEnd = 80;
}

// The LogMethod of no entry of the page's list.
constexpr int kNoLogMethod = -1;

// Needs low <= high. With the range 1 to 90, 0 becomes 1 and 120 becomes 90.
int Clamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

// Stores one value under its key; a key that matches no name is ignored. Flags follow two
// patterns. Those using yes() are set to 1 or 0 by each line, so the last of several duplicates
// wins. Those with a bare StartsWithLetter() test only move away from their earlier value, so a
// later duplicate cannot move them back. A new key needs a branch here and a line in
// ForEachGlobalSetting(), or it is lost at the next write.
void ApplySetting(GlobalSettings& s, const std::string& key, const std::string& value) {
  auto is = [&](const char* name) { return KeyEquals(key, name); };
  auto yes = [&] { return StartsWithLetter(value, 'Y') ? 1 : 0; };
  auto number = [&] { return ConvertNumber(value); };
  auto& g = s.general;
  auto& l = s.logging;
  auto& p = s.ports;
  auto& n = s.notify;
  auto& pr = s.printing;
  auto& a = s.advanced;
  auto& u = s.accounts;

  if (is("HostDomainNotification")) {
    // Only a value beginning with N changes the default of 1. After "No", a second line with "Yes"
    // leaves it at 0.
    if (StartsWithLetter(value, 'N')) n.HostDomainNotification = 0;
  } else if (is("RemoteDomainNotification")) {
    if (StartsWithLetter(value, 'Y')) n.RemoteDomainNotification = 1;
  } else if (is("HostDomainMessage")) {
    n.HostDomainMessage = value;
  } else if (is("RemoteDomainMessage")) {
    n.RemoteDomainMessage = value;
  } else if (is("NotifyConnections")) {
    // 0 is raised to 1 and 5000 lowered to 1000.
    n.NotifyConnections = Clamp(number(), 1, 1000);
  } else if (is("CopyBufferSize")) {
    a.CopyBufferSize = Clamp(number(), 0, 7);
  } else if (is("LogMethod")) {
    // -1 is what the Advanced page writes for a value that is none of its entries; it is
    // read back as such, so that the next apply writes it again rather than 0.
    int method = number();
    // The comparison has to come before the clamp, which would turn -1 into 0. Any other negative
    // number does become 0.
    a.LogMethod = method == kNoLogMethod ? kNoLogMethod : Clamp(method, 0, 16384);
  } else if (is("TCPPacketSize")) {
    // There is a lower bound only: 100 becomes 256, while 8192 stays as it is.
    a.TCPPacketSize = std::max(number(), 256);
  } else if (is("HouseKeeping")) {
    g.HouseKeeping = number();
  } else if (is("PrimaryDomain")) {
    g.PrimaryDomain = value;
  } else if (is("RemotePostMasterName")) {
    g.RemotePostMasterName = value;
  } else if (is("PostMasterLocation")) {
    // Anything that does not begin with R leaves the default 0, which is written as "Local".
    if (StartsWithLetter(value, 'R')) g.PostMasterLocation = 1;
  } else if (is("RemoveSafeFiles")) {
    if (StartsWithLetter(value, 'Y')) g.RemoveSafeFiles = 1;
  } else if (is("SafeFileTTL")) {
    g.SafeFileTTL = Clamp(number(), 1, 90);
  } else if (is("WrapLines")) {
    if (StartsWithLetter(value, 'Y')) pr.WrapLines = 1;
  } else if (is("HoldJobs")) {
    if (StartsWithLetter(value, 'Y')) pr.HoldJobs = 1;
  } else if (is("PrintBanner")) {
    if (StartsWithLetter(value, 'Y')) pr.PrintBanner = 1;
  } else if (is("LineWrapAt")) {
    pr.LineWrapAt = number();
  } else if (is("LineWrapEnd")) {
    pr.LineWrapEnd = number();
  } else if (is("POP_In")) {
    p.POP_In = number();
  } else if (is("POP_Out")) {
    p.POP_Out = number();
  } else if (is("SMTP_In")) {
    p.SMTP_In = number();
  } else if (is("SMTP_Out")) {
    p.SMTP_Out = number();
  } else if (is("MaxPOPWorkers")) {
    p.MaxPOPWorkers = number();
  } else if (is("MaxPOPClients")) {
    p.MaxPOPClients = number();
  } else if (is("MaxSMTPWorkers")) {
    p.MaxSMTPWorkers = number();
  } else if (is("MaxSMTPClients")) {
    p.MaxSMTPClients = number();
  } else if (is("SMTPOutTimeOut")) {
    p.SMTPOutTimeOut = number();
  } else if (is("POPInTimeOut")) {
    p.POPInTimeOut = number();
  } else if (is("ClientTimeOut")) {
    p.ClientTimeOut = number();
  } else if (is("EnablePOPCollection")) {
    // Unlike the one-way flags above, any value not beginning with Y, an empty one included,
    // stores 0.
    p.EnablePOPCollection = yes();
  } else if (is("EnableSMTPConnection")) {
    p.EnableSMTPConnection = yes();
  } else if (is("EnableSMTPExternal")) {
    p.EnableSMTPExternal = yes();
  } else if (is("AllowPOPClients")) {
    p.AllowPOPClients = yes();
  } else if (is("AllowSMTPClients")) {
    p.AllowSMTPClients = yes();
  } else if (is("IP_Binding")) {
    if (StartsWithLetter(value, 'M')) p.IP_Binding = 1;
  } else if (is("IP_Address")) {
    p.IP_Address = value;
  } else if (is("KeepSafeCopy")) {
    g.KeepSafeCopy = yes();
  } else if (is("RemoteManage")) {
    g.RemoteManage = yes();
  } else if (is("RemoteUpdate")) {
    g.RemoteUpdate = yes();
  } else if (is("LogToConsole")) {
    l.LogToConsole = yes();
  } else if (is("LogToFile")) {
    l.LogToFile = yes();
  } else if (is("LogFile")) {
    l.LogFile = value;
  } else if (is("LogLevel")) {
    // The first character alone decides, in either case: "verbose" gives V and so level 3. An
    // empty value is given '\0' so that value[0] is not read, and ends as level 0 like any unknown
    // word.
    char c = value.empty() ? '\0' : static_cast<char>(platform::UpperAscii(value[0]));
    l.LogLevel = c == 'D' ? 4 : c == 'V' ? 3 : c == 'I' ? 2 : c == 'L' ? 1 : 0;
  } else if (is("LogStartMode")) {
    if (StartsWithLetter(value, 'A')) l.LogStartMode = 1;
  } else if (is("LogTime")) {
    if (StartsWithLetter(value, 'Y')) l.LogTime = 1;
  } else if (is("CreateWelcome")) {
    if (StartsWithLetter(value, 'N')) u.CreateWelcome = 0;
  } else if (is("WelcomeFile")) {
    u.WelcomeFile = value;
  } else if (is("DefaultPassword")) {
    u.DefaultPassword = value;
  }
}

// The reverse of the LogLevel branch in ApplySetting(). The first letters L, I, V and D must stay
// distinct and match that branch. A level outside 1 to 4 is written as "None" and reads back as 0.
const char* LevelWord(int level) {
  switch (level) {
    case 1:
      return "Limited";
    case 2:
      return "Information";
    case 3:
      return "Verbose";
    case 4:
      return "Diagnostic";
    default:
      return "None";
  }
}

}  // namespace

// The defaults must come first, since applying them afterwards would wipe out what the file says.
// Only key and value reach ApplySetting(), so a key counts the same whatever section it stands in.
void ApplyGlobalSettings(GlobalSettings& settings, std::string_view bytes, ReadStatus& status) {
  SetReaderDefaults(settings);
  ForEachSetting(bytes, status, [&](const std::string& k, const std::string& v) { ApplySetting(settings, k, v); });
}

ReadStatus ReadGlobalSettings(GlobalSettings& settings, const std::string& config_dir,
                              platform::FileSystem& fs) {
  ReadStatus status;
  auto bytes = fs.ReadWholeFile(GlobalSettingsPath(config_dir, fs));
  // When the file cannot be read the settings still get their defaults, and `opened` stays unset
  // so that the caller can tell the two cases apart.
  if (!bytes) {
    SetReaderDefaults(settings);
    return status;
  }
  status.opened = true;
  ApplyGlobalSettings(settings, *bytes, status);
  return status;
}

std::string GlobalSettingsPath(const std::string& config_dir, platform::FileSystem& fs) {
  return fs.FindInDirectory(config_dir, kGlobalSettingsFile);
}

namespace {

// Hands each section and each "Key=Value" of TOVIK.DAT on in the order OK writes them.
class SettingVisitor {
 public:
  explicit SettingVisitor(const GlobalSettingVisit& visit) : visit_(visit) {}
  void Section(std::string_view name) { section_ = name; }
  void Setting(std::string_view key, std::string_view value) { visit_(section_, key, value); }
  void YesNo(std::string_view key, bool yes) { Setting(key, yes ? "Yes" : "No"); }
  void Number(std::string_view key, std::int64_t value) { Setting(key, std::to_string(value)); }

 private:
  // Held by reference, so the callback must outlive this object; ForEachGlobalSetting() keeps both
  // within one call.
  const GlobalSettingVisit& visit_;
  // A view, not a copy: the names passed to Section() have to stay alive while settings follow.
  // The ones used below are string literals.
  std::string_view section_;
};

}  // namespace

// Calls `visit` once for each line to be written. The settings of one section must stay together,
// because FormatGlobalSettings() starts a heading whenever the section name changes.
void ForEachGlobalSetting(const GlobalSettings& s, const GlobalSettingVisit& visit) {
  const auto& g = s.general;
  const auto& l = s.logging;
  const auto& p = s.ports;
  const auto& n = s.notify;
  const auto& pr = s.printing;
  const auto& a = s.advanced;
  const auto& u = s.accounts;
  // Replaces zero only; a negative number passes through unchanged. A POP_In of 0 is written as
  // 110.
  auto or_default = [](int v, int d) { return v == 0 ? d : v; };

  SettingVisitor w(visit);
  w.Section("Logging");
  w.YesNo("LogToConsole", l.LogToConsole);
  // Without a file name the flag is written as "No" even when LogToFile is set, and the LogFile
  // line is left out.
  w.YesNo("LogToFile", !l.LogFile.empty() && l.LogToFile);
  if (!l.LogFile.empty()) w.Setting("LogFile", l.LogFile);
  w.Setting("LogLevel", LevelWord(l.LogLevel));
  w.Setting("LogStartMode", l.LogStartMode ? "Append" : "New");
  w.YesNo("LogTime", l.LogTime);
  w.Section("Safety");
  w.YesNo("KeepSafeCopy", g.KeepSafeCopy);
  w.YesNo("RemoveSafeFiles", g.RemoveSafeFiles);
  w.Number("SafeFileTTL", g.SafeFileTTL);
  w.Section("PostMaster");
  w.Setting("RemotePostMasterName", g.RemotePostMasterName);
  // The reader tests for the R of "Remote", just as it tests for the A of "Append" and the M of
  // "Manual".
  w.Setting("PostMasterLocation", g.PostMasterLocation ? "Remote" : "Local");
  w.Section("Ports");
  w.Setting("IP_Binding", p.IP_Binding ? "Manual" : "Auto");
  w.Setting("IP_Address", p.IP_Address);
  w.Number("POP_In", or_default(p.POP_In, 110));
  w.Number("POP_Out", or_default(p.POP_Out, 110));
  w.Number("SMTP_In", or_default(p.SMTP_In, 25));
  w.Number("SMTP_Out", or_default(p.SMTP_Out, 25));
  w.Section("Connections");
  // The fallback for these four counts is 1, not the reader's default: a MaxPOPWorkers of 0 is
  // written as 1, while a file without the key gives 5.
  w.Number("MaxPOPWorkers", or_default(p.MaxPOPWorkers, 1));
  w.Number("MaxSMTPWorkers", or_default(p.MaxSMTPWorkers, 1));
  w.Number("MaxPOPClients", or_default(p.MaxPOPClients, 1));
  w.Number("MaxSMTPClients", or_default(p.MaxSMTPClients, 1));
  w.YesNo("AllowPOPClients", p.AllowPOPClients);
  w.YesNo("AllowSMTPClients", p.AllowSMTPClients);
  w.YesNo("EnablePOPCollection", p.EnablePOPCollection);
  w.YesNo("EnableSMTPConnection", p.EnableSMTPConnection);
  w.YesNo("EnableSMTPExternal", p.EnableSMTPExternal);
  w.Section("TimeOuts");
  w.Number("POPInTimeOut", or_default(p.POPInTimeOut, 10));
  w.Number("SMTPOutTimeOut", or_default(p.SMTPOutTimeOut, 10));
  w.Number("ClientTimeOut", or_default(p.ClientTimeOut, 10));
  w.Section("Advanced");
  w.Number("CopyBufferSize", a.CopyBufferSize);
  // Written as it stands, so -1 goes out as "-1" and the reader keeps it.
  w.Number("LogMethod", a.LogMethod);
  w.Number("TCPPacketSize", a.TCPPacketSize);
  w.Section("General");
  w.Setting("PrimaryDomain", g.PrimaryDomain);
  w.Number("HouseKeeping", g.HouseKeeping);
  w.Section("Management");
  w.YesNo("RemoteManage", g.RemoteManage);
  w.YesNo("RemoteUpdate", g.RemoteUpdate);
  w.Section("Notification");
  w.YesNo("HostDomainNotification", n.HostDomainNotification);
  w.YesNo("RemoteDomainNotification", n.RemoteDomainNotification);
  w.Setting("HostDomainMessage", n.HostDomainMessage);
  w.Setting("RemoteDomainMessage", n.RemoteDomainMessage);
  w.Number("NotifyConnections", n.NotifyConnections);
  w.Section("User Accounts");
  w.YesNo("CreateWelcome", u.CreateWelcome);
  // An empty WelcomeFile or DefaultPassword has no line at all, whereas an empty PrimaryDomain or
  // IP_Address is still handed on with an empty value.
  if (!u.WelcomeFile.empty()) w.Setting("WelcomeFile", u.WelcomeFile);
  if (!u.DefaultPassword.empty()) w.Setting("DefaultPassword", u.DefaultPassword);
  w.Section("Printing");
  w.YesNo("WrapLines", pr.WrapLines);
  w.YesNo("HoldJobs", pr.HoldJobs);
  w.YesNo("PrintBanner", pr.PrintBanner);
  w.Number("LineWrapAt", pr.LineWrapAt);
  w.Number("LineWrapEnd", pr.LineWrapEnd);
}

// Builds the text by adding a heading each time the visited section differs from the one before.
std::string FormatGlobalSettings(const GlobalSettings& s) {
  ConfigWriter w;
  std::string_view section;
  ForEachGlobalSetting(s, [&](std::string_view in, std::string_view key, std::string_view value) {
    // `section` starts empty, so the first setting opens "Logging". The assignment inside the call
    // remembers the name, and the settings that follow in that section add no second heading.
    if (in != section) w.Section(section = in);
    w.Setting(key, value);
  });
  return w.Take();
}

}  // namespace tovik
