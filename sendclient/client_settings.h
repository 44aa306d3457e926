// The send client's settings and where each build keeps them: the per-user store
// (Flink32) or the initialisation file (Flink16), section "Flink". Beside the five of
// the first version it keeps the connection security and the SMTP login, all off when
// left empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/settings_store.h"
#include "sendclient/build_profile.h"

namespace tovik {

struct ClientSettings {
  std::string SMTPHost;
  std::string RealName;
  std::string EMail;
  std::string DefaultDomain;
  std::string SMTPPort;
  // Connection security and authentication, held as stored; empty means the default.
  std::string Security{};             // "None", "STARTTLS" or "TLS" in any case; empty: None
  std::string AuthUser{};             // empty: no authentication
  std::string AuthPassword{};         // the password as given (bytes)
  std::string PasswordCommand{};      // when set, its first output line is the password
  std::string CAFile{};               // extra trusted certificates (PEM)
  std::string TLSCertificateCheck{};  // a value beginning with N or n turns it off; empty: Yes
  bool operator==(const ClientSettings&) const = default;
};

inline constexpr const char* kSettingsSection = "Flink";
inline constexpr const char* kDefaultPort = "25";

// The store of the build: the per-user store named `program` (the program's file name
// without directory and extension; empty means the build's own name), or the build's
// initialisation file. `root` overrides the store's directory (tests).
std::unique_ptr<platform::SettingsStore> OpenClientStore(const BuildProfile& profile,
                                                         std::string program = {},
                                                         std::string root = {});

// The name the program runs under: its file name without directory and extension; an
// empty name, or the build's name in lower case (the name the package installs it
// under), gives the build's own name, so that its store and window titles stay the same.
std::string RunningProgramName(const BuildProfile& profile, std::string_view argv0);

// Reads the five settings in their order, then the security settings; an empty stored
// port becomes "25" in memory.
ClientSettings LoadClientSettings(const platform::SettingsStore& store);

// Writes all five settings in their order, then each security setting whose value
// differs from what the store holds (so a store without them stays byte for byte as it
// was while they are left at their defaults). A stored password first makes the file
// readable by its owner only. A value holding CR or LF would break the store's line
// format (and could plant other values in it), so then nothing is written. False when
// nothing or not everything was stored; callers keep the values in memory.
bool SaveClientSettings(platform::SettingsStore& store, const ClientSettings& settings);

// The name of the first setting holding CR or LF; nullptr when none does.
const char* SettingWithLineBreak(const ClientSettings& settings);

// The options window's fields as the build takes them (Flink16: at most 255 each).
ClientSettings TakeOptionsFields(const BuildProfile& profile, ClientSettings fields);

}  // namespace tovik
