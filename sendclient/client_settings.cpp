/*
 * Opens the build's settings store, reads the settings into a ClientSettings and writes them back.
 * Two tables pair stored names with member pointers, so the line-break check and the saving walk
 * the same entries, while loading spells out the first five and loops over the rest. Saving checks
 * for line breaks before it touches the store, and restricts access to the store before a password
 * goes in.
 */
#include "sendclient/client_settings.h"

#include "platform/ascii_case.h"
#include "sendclient/line_break.h"

namespace tovik {
namespace {

constexpr const char* kHost = "SMTPHost";
constexpr const char* kRealName = "RealName";
constexpr const char* kEMail = "EMail";
constexpr const char* kDomain = "DefaultDomain";
constexpr const char* kPort = "SMTPPort";

// Every setting by its stored name, in the order they are read and written.
struct NamedSetting {
  const char* name;
  std::string ClientSettings::*value;
};
// Kept apart from kSecurity because the two groups are saved by different rules: these five are
// written on every save, the others only when changed.
constexpr NamedSetting kFirstFive[] = {
    {kHost, &ClientSettings::SMTPHost}, {kRealName, &ClientSettings::RealName},
    {kEMail, &ClientSettings::EMail},   {kDomain, &ClientSettings::DefaultDomain},
    {kPort, &ClientSettings::SMTPPort},
};
constexpr NamedSetting kSecurity[] = {
    {"Security", &ClientSettings::Security},
    {"AuthUser", &ClientSettings::AuthUser},
    {"AuthPassword", &ClientSettings::AuthPassword},
    {"PasswordCommand", &ClientSettings::PasswordCommand},
    {"CAFile", &ClientSettings::CAFile},
    {"TLSCertificateCheck", &ClientSettings::TLSCertificateCheck},
};

}  // namespace

std::unique_ptr<platform::SettingsStore> OpenClientStore(const BuildProfile& profile,
                                                         std::string program, std::string root) {
  // The name is filled in before the comparison below; an empty one would otherwise differ from
  // the build's name and give the file ".INI".
  if (program.empty()) program = std::string(profile.program_name);
  if (profile.store_kind == SettingsStoreKind::ProfileFile) {
    std::string file = std::string(profile.profile_file_name);
    // A program running under another name gets a file of its own: "mailer2" gives "MAILER2.INI".
    if (program != profile.program_name) {
      file = platform::ToUpperAscii(program + ".INI");
    }
    return platform::OpenProfileFile(file, profile.profile_value_limit, std::move(root));
  }
  return platform::OpenUserStore(program, std::move(root));
}

std::string RunningProgramName(const BuildProfile& profile, std::string_view argv0) {
  std::string name = platform::ProgramNameFromPath(argv0);
  std::string installed = platform::ToLowerAscii(profile.program_name);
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
  // Only the loaded copy changes here, but as this setting is among the five written every time,
  // the next successful save stores "25".
  if (s.SMTPPort.empty()) s.SMTPPort = kDefaultPort;
  for (const NamedSetting& n : kSecurity)
    s.*n.value = store.GetString(kSettingsSection, n.name, "");
  return s;
}

const char* SettingWithLineBreak(const ClientSettings& s) {
  for (const NamedSetting& n : kFirstFive)
    if (HoldsLineBreak(s.*n.value)) return n.name;
  for (const NamedSetting& n : kSecurity)
    if (HoldsLineBreak(s.*n.value)) return n.name;
  return nullptr;
}

bool SaveClientSettings(platform::SettingsStore& store, const ClientSettings& s) {
  if (SettingWithLineBreak(s)) return false;
  // This comes before the first write, so when access cannot be restricted neither the password
  // nor any other setting is written.
  if (!s.AuthPassword.empty() && !store.RestrictToOwner()) return false;
  bool ok = true;
  // The call stands before "&& ok", so one failed write does not keep the later settings from
  // being tried.
  for (const NamedSetting& n : kFirstFive)
    ok = store.SetString(kSettingsSection, n.name, s.*n.value) && ok;
  // Clearing counts as a change too: a stored "x" against an empty value writes the empty text.
  for (const NamedSetting& n : kSecurity)
    if (s.*n.value != store.GetString(kSettingsSection, n.name, ""))
      ok = store.SetString(kSettingsSection, n.name, s.*n.value) && ok;
  return ok;
}

ClientSettings TakeOptionsFields(const BuildProfile& profile, ClientSettings fields) {
  // A limit of 0 means no cutting. With 255, a host of 300 bytes keeps its first 255.
  if (size_t limit = profile.options_field_limit) {
    for (std::string* v : {&fields.SMTPHost, &fields.RealName, &fields.EMail, &fields.DefaultDomain,
                           &fields.SMTPPort, &fields.AuthUser, &fields.AuthPassword})
      if (v->size() > limit) v->resize(limit);
  }
  return fields;
}

}  // namespace tovik
