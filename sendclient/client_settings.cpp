#include "sendclient/client_settings.h"

namespace tovik {
namespace {

constexpr const char* kHost = "SMTPHost";
constexpr const char* kRealName = "RealName";
constexpr const char* kEMail = "EMail";
constexpr const char* kDomain = "DefaultDomain";
constexpr const char* kPort = "SMTPPort";

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::unique_ptr<platform::SettingsStore> OpenClientStore(const BuildProfile& profile,
                                                         std::string program, std::string root) {
  if (program.empty()) program = std::string(profile.program_name);
  if (profile.store_kind == SettingsStoreKind::ProfileFile) {
    std::string file = std::string(profile.profile_file_name);
    if (program != profile.program_name) {
      file = program + ".INI";
      for (char& c : file)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return platform::OpenProfileFile(file, profile.profile_value_limit, std::move(root));
  }
  return platform::OpenUserStore(program, std::move(root));
}

std::string RunningProgramName(const BuildProfile& profile, std::string_view argv0) {
  std::string name = platform::ProgramNameFromPath(argv0);
  std::string installed(profile.program_name);
  for (char& c : installed)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (name.empty() || name == installed) return std::string(profile.program_name);
  return name;
}

ClientSettings LoadClientSettings(const platform::SettingsStore& store) {
  ClientSettings s;
  s.SMTPHost = store.GetString(kSettingsSection, kHost, "");
  s.RealName = store.GetString(kSettingsSection, kRealName, "");
  s.EMail = store.GetString(kSettingsSection, kEMail, "");
  s.DefaultDomain = store.GetString(kSettingsSection, kDomain, "");
  s.SMTPPort = store.GetString(kSettingsSection, kPort, "");
  if (s.SMTPPort.empty()) s.SMTPPort = kDefaultPort;
  return s;
}

bool SaveClientSettings(platform::SettingsStore& store, const ClientSettings& s) {
  for (const std::string* v : {&s.SMTPHost, &s.RealName, &s.EMail, &s.DefaultDomain, &s.SMTPPort})
    if (HoldsLineBreak(*v)) return false;
  bool ok = store.SetString(kSettingsSection, kHost, s.SMTPHost);
  ok = store.SetString(kSettingsSection, kRealName, s.RealName) && ok;
  ok = store.SetString(kSettingsSection, kEMail, s.EMail) && ok;
  ok = store.SetString(kSettingsSection, kDomain, s.DefaultDomain) && ok;
  ok = store.SetString(kSettingsSection, kPort, s.SMTPPort) && ok;
  return ok;
}

ClientSettings TakeOptionsFields(const BuildProfile& profile, ClientSettings fields) {
  if (size_t limit = profile.options_field_limit) {
    for (std::string* v : {&fields.SMTPHost, &fields.RealName, &fields.EMail, &fields.DefaultDomain,
                           &fields.SMTPPort})
      if (v->size() > limit) v->resize(limit);
  }
  return fields;
}

}  // namespace tovik
