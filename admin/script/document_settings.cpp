#include "admin/script/document_settings.h"

#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

using F = SettingForm;

// In the order TOVIK.DAT writes them.
constexpr SettingKey kKeys[] = {
    {"LogToConsole", F::kYesNo},
    {"LogToFile", F::kYesNo},
    {"LogFile", F::kText},
    {"LogLevel", F::kName},
    {"LogStartMode", F::kName},
    {"LogTime", F::kYesNo},
    {"KeepSafeCopy", F::kYesNo},
    {"RemoveSafeFiles", F::kYesNo},
    {"SafeFileTTL", F::kNumber},
    {"RemotePostMasterName", F::kText},
    {"PostMasterLocation", F::kName},
    {"IP_Binding", F::kName},
    {"IP_Address", F::kText},
    {"POP_In", F::kNumber},
    {"POP_Out", F::kNumber},
    {"SMTP_In", F::kNumber},
    {"SMTP_Out", F::kNumber},
    {"MaxPOPWorkers", F::kNumber},
    {"MaxSMTPWorkers", F::kNumber},
    {"MaxPOPClients", F::kNumber},
    {"MaxSMTPClients", F::kNumber},
    {"AllowPOPClients", F::kYesNo},
    {"AllowSMTPClients", F::kYesNo},
    {"EnablePOPCollection", F::kYesNo},
    {"EnableSMTPConnection", F::kYesNo},
    {"EnableSMTPExternal", F::kYesNo},
    {"POPInTimeOut", F::kNumber},
    {"SMTPOutTimeOut", F::kNumber},
    {"ClientTimeOut", F::kNumber},
    {"CopyBufferSize", F::kPosition, 0, 7},
    {"LogMethod", F::kPosition, 0, 1},
    {"TCPPacketSize", F::kNumber},
    {"PrimaryDomain", F::kText},
    {"HouseKeeping", F::kPosition, -1, 23},
    {"RemoteManage", F::kYesNo},
    {"RemoteUpdate", F::kYesNo},
    {"HostDomainNotification", F::kYesNo},
    {"RemoteDomainNotification", F::kYesNo},
    {"HostDomainMessage", F::kText},
    {"RemoteDomainMessage", F::kText},
    {"NotifyConnections", F::kNumber},
    {"CreateWelcome", F::kYesNo},
    {"WelcomeFile", F::kText},
    {"DefaultPassword", F::kText},
    {"WrapLines", F::kYesNo},
    {"HoldJobs", F::kYesNo},
    {"PrintBanner", F::kYesNo},
    {"LineWrapAt", F::kNumber},
    {"LineWrapEnd", F::kNumber},
};

bool Digits(const std::string& text, size_t from) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

const SettingKey* FindSettingKey(const std::string& key) {
  for (const auto& k : kKeys)
    if (platform::EqualsIgnoringCase(k.name, key)) return &k;
  return nullptr;
}

std::string SettingFormProblem(const SettingKey& key, const std::string& value) {
  switch (key.form) {
    case F::kNumber:
      if (Digits(value, value.rfind('-', 0) == 0 ? 1 : 0)) return {};
      return "expected a decimal number (digits, a '-' before them for a negative one)";
    case F::kPosition:
      for (int n = key.lowest; n <= key.highest; ++n)
        if (value == std::to_string(n)) return {};
      return "expected a whole number from " + std::to_string(key.lowest) + " to " +
             std::to_string(key.highest);
    case F::kText:
    case F::kYesNo:
    case F::kName:
      break;  // any text; the page says which names it takes
  }
  return {};
}

}  // namespace tovik::script
