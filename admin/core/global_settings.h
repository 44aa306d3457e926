// The global settings of TOVIK.DAT in their seven groups, each edited by one page.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"

namespace tovik {

struct GeneralSettings {
  int PostMasterLocation = 0;  // 0 Local, 1 Remote
  std::string RemotePostMasterName;
  int KeepSafeCopy = 0;
  int RemoveSafeFiles = 0;
  int SafeFileTTL = 0;
  std::string PrimaryDomain;
  int HouseKeeping = -1;  // tidy-up hour 0..23, -1 none
  int RemoteManage = 0;
  int RemoteUpdate = 0;
};

struct LoggingSettings {
  int LogToConsole = 0;
  int LogToFile = 0;
  std::string LogFile;
  int LogLevel = 0;  // 0 None .. 4 Diagnostic; start-up presets Information
  int LogStartMode = 0;
  int LogTime = 0;
};

struct PortSettings {
  int IP_Binding = 0;
  std::string IP_Address;
  int POP_In = 0;
  int POP_Out = 0;
  int SMTP_In = 0;
  int SMTP_Out = 0;
  int MaxPOPWorkers = 0;
  int MaxPOPClients = 0;
  int MaxSMTPWorkers = 0;
  int MaxSMTPClients = 0;
  int AllowPOPClients = 0;
  int AllowSMTPClients = 0;
  int EnablePOPCollection = 0;
  int EnableSMTPConnection = 0;
  int EnableSMTPExternal = 0;
  int POPInTimeOut = 0;
  int SMTPOutTimeOut = 0;
  int ClientTimeOut = 0;
};

struct NotifySettings {
  int HostDomainNotification = 0;
  int RemoteDomainNotification = 0;
  std::string HostDomainMessage;
  std::string RemoteDomainMessage;
  int NotifyConnections = 0;
};

struct PrintingSettings {
  int WrapLines = 0;
  int HoldJobs = 0;
  int PrintBanner = 0;
  int LineWrapAt = 0;
  int LineWrapEnd = 0;
};

struct AdvancedSettings {
  int CopyBufferSize = 0;
  int LogMethod = 0;
  int TCPPacketSize = 0;
};

struct UserAccountSettings {
  int CreateWelcome = 0;
  std::string WelcomeFile;
  std::string DefaultPassword;
};

struct GlobalSettings {
  GeneralSettings general;
  LoggingSettings logging;
  PortSettings ports;
  NotifySettings notify;
  PrintingSettings printing;
  AdvancedSettings advanced;
  UserAccountSettings accounts;
};

// Sets the reader defaults, then applies the settings of TOVIK.DAT's bytes.
void ApplyGlobalSettings(GlobalSettings& settings, std::string_view bytes, ReadStatus& status);
// Reads "Tovik.dat" (found without regard to case) from the configuration directory.
ReadStatus ReadGlobalSettings(GlobalSettings& settings, const std::string& config_dir,
                              platform::FileSystem& fs = platform::RealDisk());
// The 61 lines of TOVIK.DAT.
std::string FormatGlobalSettings(const GlobalSettings& settings);
// The same settings one by one, in the order they are written: the section's name, the
// key and the value as TOVIK.DAT holds it.
using GlobalSettingVisit = std::function<void(std::string_view section, std::string_view key,
                                              std::string_view value)>;
void ForEachGlobalSetting(const GlobalSettings& settings, const GlobalSettingVisit& visit);
// The path TOVIK.DAT is written to: an existing file under any case keeps its name.
std::string GlobalSettingsPath(const std::string& config_dir,
                               platform::FileSystem& fs = platform::RealDisk());

inline constexpr const char* kGlobalSettingsFile = "TOVIK.DAT";
inline constexpr const char* kResetMarkerFile = "~reset.tmp";

}  // namespace tovik
