/*
 * Ties each settings key to one control on one option page, and sets or reads the key through that
 * control. One static table drives it all: Find looks a key up, PageFor turns its page tag into
 * the live page, and SetOption drives the control according to its kind. Reading goes the other
 * way: OptionValues lets the pages write into a copy of the settings and lists the result in table
 * order. SettingKeys and OptionKeyPages derive from the same table, so a new row reaches them all.
 */
#include "admin/script/option_keys.h"

#include <map>

#include "admin/accounts/accounts_page.h"
#include "admin/core/config_syntax.h"
#include "admin/core/global_settings.h"
#include "admin/options/advanced_page.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/notify_page.h"
#include "admin/options/ports_page.h"
#include "admin/options/printing_page.h"
#include "admin/script/document_settings.h"
#include "admin/script/json_text.h"
#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

constexpr const char* kMsgSettingsKept =
    "TOVIK.DAT was not read whole, so it is not rewritten: the settings cannot be changed.";

// PageFor maps these to page objects. Accounts is kept apart because OptionKeyPages(keys) asks for
// that page only when one of its keys is named.
enum class PageOf { General, Logging, Ports, Notify, Printing, Advanced, Accounts };
// Decides both the form SettingKeys reports and the way SetOption acts. Secret is typed like Text
// but OptionValues leaves it out unless asked. Hidden reads as Yes or No but can only be
// confirmed, not changed.
enum class Kind { Check, Text, Number, Radio, Choice, Hidden, Secret };

struct RadioChoice {
  const char* value;
  int id;
};

// One row of the table. Radio rows hold 0 in id and are driven through radios alone; Choice rows
// need choices, or SetOption would accept no index from 0 up.
struct OptionKey {
  const char* name;
  PageOf page;
  Kind kind;
  int id;                                // the control (the first radio button for Radio)
  std::vector<RadioChoice> radios = {};  // Radio: the values and their buttons
  // An exclusive upper bound for the index: 24 for HouseKeeping allows up to 23, and its extra -1
  // is not part of this count.
  int choices = 0;                       // Choice: entries of the drop-down list
};

using G = tovik::CPropPageGeneral;
using L = tovik::CPropPageLogging;
using T = tovik::CPropPagePorts;
using N = tovik::CPropPageNotify;
using R = tovik::CPropPagePrinting;
using A = tovik::CPropPageAdvanced;
using U = tovik::CPropPageAccounts;

// In the order TOVIK.DAT writes them.
const std::vector<OptionKey>& Keys() {
  // Built once, on the first call, and const from then on, so the pointers Find hands out stay
  // good until the program ends.
  static const std::vector<OptionKey> keys = {
      {"LogToConsole", PageOf::Logging, Kind::Check, L::kIdLogToConsole},
      {"LogToFile", PageOf::Logging, Kind::Check, L::kIdLogToFile},
      {"LogFile", PageOf::Logging, Kind::Text, L::kIdLogFile},
      {"LogLevel",
       PageOf::Logging,
       Kind::Radio,
       0,
       {{"None", L::kIdNone},
        {"Limited", L::kIdLimited},
        {"Information", L::kIdInformational},
        {"Verbose", L::kIdVerbose},
        {"Diagnostic", L::kIdDiagnostic}}},
      {"LogStartMode",
       PageOf::Logging,
       Kind::Radio,
       0,
       {{"New", L::kIdStartNew}, {"Append", L::kIdStartAppend}}},
      {"LogTime", PageOf::Logging, Kind::Check, L::kIdLogTime},
      {"KeepSafeCopy", PageOf::General, Kind::Check, G::kIdSafetyNet},
      {"RemoveSafeFiles", PageOf::General, Kind::Check, G::kIdRemoveSafeFiles},
      {"SafeFileTTL", PageOf::General, Kind::Number, G::kIdSafeFileTTL},
      {"RemotePostMasterName", PageOf::General, Kind::Text, G::kIdPostMasterAddress},
      {"PostMasterLocation",
       PageOf::General,
       Kind::Radio,
       0,
       {{"Local", G::kIdPostMasterLocal}, {"Remote", G::kIdPostMasterRemote}}},
      {"IP_Binding",
       PageOf::Ports,
       Kind::Radio,
       0,
       {{"Auto", T::kIdAutoDetect}, {"Manual", T::kIdBindTo}}},
      {"IP_Address", PageOf::Ports, Kind::Text, T::kIdAddress},
      {"POP_In", PageOf::Ports, Kind::Number, T::kIdPopIn},
      {"POP_Out", PageOf::Ports, Kind::Number, T::kIdPopOut},
      {"SMTP_In", PageOf::Ports, Kind::Number, T::kIdSmtpIn},
      {"SMTP_Out", PageOf::Ports, Kind::Number, T::kIdSmtpOut},
      {"MaxPOPWorkers", PageOf::Ports, Kind::Number, T::kIdMaxPopWorkers},
      {"MaxSMTPWorkers", PageOf::Ports, Kind::Number, T::kIdMaxSmtpWorkers},
      {"MaxPOPClients", PageOf::Ports, Kind::Number, T::kIdMaxPopClients},
      {"MaxSMTPClients", PageOf::Ports, Kind::Number, T::kIdMaxSmtpClients},
      {"AllowPOPClients", PageOf::Ports, Kind::Check, T::kIdAllowPop},
      {"AllowSMTPClients", PageOf::Ports, Kind::Check, T::kIdAllowSmtp},
      {"EnablePOPCollection", PageOf::Ports, Kind::Check, T::kIdEnablePopCollect},
      {"EnableSMTPConnection", PageOf::Ports, Kind::Check, T::kIdEnableLocalSmtp},
      {"EnableSMTPExternal", PageOf::Ports, Kind::Check, T::kIdEnableExternalSmtp},
      {"POPInTimeOut", PageOf::Ports, Kind::Number, T::kIdPopInTimeOut},
      {"SMTPOutTimeOut", PageOf::Ports, Kind::Number, T::kIdSmtpOutTimeOut},
      {"ClientTimeOut", PageOf::Ports, Kind::Number, T::kIdClientTimeOut},
      {"CopyBufferSize", PageOf::Advanced, Kind::Choice, A::kIdCopyBuffer, {}, 8},
      {"LogMethod", PageOf::Advanced, Kind::Choice, A::kIdLogMethod, {}, 2},
      {"TCPPacketSize", PageOf::Advanced, Kind::Number, A::kIdPacketSize},
      {"PrimaryDomain", PageOf::General, Kind::Text, G::kIdPrimaryDomain},
      {"HouseKeeping", PageOf::General, Kind::Choice, G::kIdTidyUpHour, {}, 24},
      {"RemoteManage", PageOf::General, Kind::Check, G::kIdRemoteManage},
      {"RemoteUpdate", PageOf::General, Kind::Check, G::kIdRemoteUpdate},
      {"HostDomainNotification", PageOf::Notify, Kind::Check, N::kIdHostNotify},
      {"RemoteDomainNotification", PageOf::Notify, Kind::Check, N::kIdRemoteNotify},
      {"HostDomainMessage", PageOf::Notify, Kind::Text, N::kIdHostMessage},
      {"RemoteDomainMessage", PageOf::Notify, Kind::Text, N::kIdRemoteMessage},
      {"NotifyConnections", PageOf::Notify, Kind::Number, N::kIdConnections},
      {"CreateWelcome", PageOf::Accounts, Kind::Check, U::kIdCreateWelcome},
      {"WelcomeFile", PageOf::Accounts, Kind::Text, U::kIdWelcomeFile},
      {"DefaultPassword", PageOf::Accounts, Kind::Secret, U::kIdDefaultPassword},
      {"WrapLines", PageOf::Printing, Kind::Check, R::kIdWrapLines},
      {"HoldJobs", PageOf::Printing, Kind::Check, R::kIdHoldJobs},
      {"PrintBanner", PageOf::Printing, Kind::Hidden, R::kIdPrintBanner},
      {"LineWrapAt", PageOf::Printing, Kind::Number, R::kIdWrapAt},
      {"LineWrapEnd", PageOf::Printing, Kind::Number, R::kIdWrapEnd},
  };
  return keys;
}

// Compares without regard to case and returns null for an unknown key, so callers must test the
// result before using it.
const OptionKey* Find(const std::string& key) {
  for (const auto& k : Keys())
    if (platform::EqualsIgnoringCase(k.name, key)) return &k;
  return nullptr;
}

}  // namespace

PagesUsed OptionKeyPages() { return PagesOf<G, L, T, N, R, A, U>(); }

// Naming only LogTime gives the six option pages; adding WelcomeFile gives all seven. An unknown
// key changes nothing here and is refused later by SetOption.
PagesUsed OptionKeyPages(const std::vector<std::string>& keys) {
  bool accounts = false;
  for (const auto& key : keys)
    if (const OptionKey* k = Find(key); k && k->page == PageOf::Accounts) accounts = true;
  return accounts ? OptionKeyPages() : PagesOf<G, L, T, N, R, A>();
}

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a page is added. Accounts leaves the switch and takes the last return, which gives every
// path a page.
ui::PropertyPage& PageFor(SiteEdit& s, PageOf p) {
  switch (p) {
    case PageOf::General:
      return s.Page<G>();
    case PageOf::Logging:
      return s.Page<L>();
    case PageOf::Ports:
      return s.Page<T>();
    case PageOf::Notify:
      return s.Page<N>();
    case PageOf::Printing:
      return s.Page<R>();
    case PageOf::Advanced:
      return s.Page<A>();
    case PageOf::Accounts:
      break;
  }
  return s.Page<U>();
}

// The tidy-up hour's list starts at -1, "no tidy-up hour"; the others at 0.
int LowestChoice(const OptionKey& k) { return k.id == G::kIdTidyUpHour ? -1 : 0; }

// Takes an optional minus sign and digits only, so "+5" and " 5" fail while "007" gives 7. On
// failure out is left as it was.
bool WholeNumber(const std::string& text, int& out) {
  // Nine characters at most keep std::stoi within a 32-bit int: 999999999 fits, while a longer run
  // of digits could make it throw.
  if (text.empty() || text.size() > 9) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone "-" would pass the digit loop, having no digits to fail on, and std::stoi would then
  // throw.
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  out = std::stoi(text);
  return true;
}

}  // namespace

// Translates the table once into names and forms. A Choice also carries its inclusive range:
// CopyBufferSize has 8 choices and gives 0 to 7, HouseKeeping gives -1 to 23.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = [] {
    std::vector<SettingKey> out;
    for (const auto& k : Keys()) {
      switch (k.kind) {
        case Kind::Check:
        case Kind::Hidden:
          out.push_back({k.name, SettingForm::kYesNo});
          break;
        case Kind::Text:
        case Kind::Secret:
          out.push_back({k.name, SettingForm::kText});
          break;
        case Kind::Number:
          out.push_back({k.name, SettingForm::kNumber});
          break;
        case Kind::Radio:
          out.push_back({k.name, SettingForm::kName});
          break;
        case Kind::Choice:
          out.push_back({k.name, SettingForm::kPosition, LowestChoice(k), k.choices - 1});
          break;
      }
    }
    return out;
  }();
  return keys;
}

// Turns a key typed in any case into the table's spelling: "logtime" gives "LogTime".
std::string OptionKeyName(const std::string& key) {
  const OptionKey* k = Find(key);
  return k ? k->name : std::string();
}

// An unknown key is refused under `where`, as it has no page; later refusals here carry the page's
// caption. The checks that need no control come before Show, so a value they refuse does not bring
// the page up.
bool SetOption(SiteEdit& s, const std::string& key, const std::string& value,
               const std::string& where, bool refuse_tab) {
  const OptionKey* k = Find(key);
  if (!k) return s.Refuse(where, "unknown option key '" + key + "'");
  ui::PropertyPage& page = PageFor(s, k->page);
  const std::string name = k->name;
  if (s.admin().app().settings_cut_short())  // TOVIK.DAT is kept as it is at OK
    return s.Refuse(page.Caption(), kMsgSettingsKept);
  if (HoldsLineBreak(value))
    return s.Refuse(page.Caption(), name + " must not hold CR, LF or NUL.");
  // SetOptions asks for this check; a caller that leaves refuse_tab at its default lets a TAB
  // through to the control.
  if (refuse_tab && value.find('\t') != std::string::npos)
    return s.Refuse(page.Caption(), name + " must not hold TAB.");
  if (!s.Show(page)) return false;
  switch (k->kind) {
    case Kind::Check: {
      bool yes = platform::EqualsIgnoringCase(value, "Yes");
      if (!yes && !platform::EqualsIgnoringCase(value, "No"))
        return s.Refuse(page.Caption(), name + " takes Yes or No.");
      // A click turns the box over, so it is made only when the box differs from the wanted state.
      // Setting Yes on a ticked box must not click, or it would end up clear.
      if ((page.IsDlgButtonChecked(k->id) != 0) != yes) page.UserClick(k->id);
      return true;
    }
    case Kind::Text:
    case Kind::Secret:
    case Kind::Number:
      // The text is typed as given, even for a Number: digits and range are not looked at here,
      // and true means only that the value was typed.
      page.UserTypeText(k->id, value);
      return true;
    case Kind::Radio: {
      std::string names;
      // The names are gathered along the way for the refusal alone. For LogStartMode it ends with
      // "New, Append".
      for (const auto& r : k->radios) {
        if (platform::EqualsIgnoringCase(value, r.value)) {
          page.UserClick(r.id);
          return true;
        }
        names += names.empty() ? r.value : std::string(", ") + r.value;
      }
      return s.Refuse(page.Caption(), name + " takes one of " + names + ".");
    }
    case Kind::Choice: {
      int index = 0;
      int lowest = LowestChoice(*k);
      // WholeNumber comes first because index keeps its 0 when the text is no number, and 0 would
      // pass the range test. With 2 choices LogMethod takes 0 and 1.
      if (!WholeNumber(value, index) || index < lowest || index >= k->choices)
        return s.Refuse(page.Caption(), name + " takes a number from " + std::to_string(lowest) +
                                            " to " + std::to_string(k->choices - 1) + ".");
      page.UserSelectEntry(k->id, index);
      return true;
    }
    case Kind::Hidden: {
      // A control the page never shows: its value can only stay as it is.
      bool yes = platform::EqualsIgnoringCase(value, "Yes");
      // Restating the present value succeeds without touching the control. The opposite value, or
      // text that is neither Yes nor No, drops to the refusal after the switch.
      if ((yes || platform::EqualsIgnoringCase(value, "No")) &&
          (page.IsDlgButtonChecked(k->id) != 0) == yes)
        return true;
      break;
    }
  }
  return s.Refuse(page.Caption(), name + " is not offered by the page.");
}

// Nothing is undone on a refusal: the pairs before it stay set on their pages. A key given twice
// is set twice, in the order given.
bool SetOptions(SiteEdit& s, const std::vector<std::pair<std::string, std::string>>& pairs,
                const std::string& where) {
  for (const auto& [key, value] : pairs)
    if (!SetOption(s, key, value, where, true)) return false;
  return true;
}

std::vector<std::pair<std::string, std::string>> OptionValues(SiteEdit& s, bool with_secrets) {
  // A copy, so collecting the pages' values below does not alter the settings the application
  // holds.
  tovik::GlobalSettings settings = s.admin().app().settings();
  // The pages not set up keep the settings as read.
  const auto& pages = s.admin().app().pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (s.admin().app().SetsUpPage(static_cast<int>(i))) pages[i]->TakeBack(settings);
  // The Logging page takes its radio buttons back only at OK: as OK would.
  s.Page<L>().TakeChoices(settings.logging);
  // std::less<> lets find take the table's const char* name directly. This lookup minds case,
  // unlike Find, so a row's name must be spelled exactly as ForEachGlobalSetting reports it, or
  // its value comes out empty.
  std::map<std::string, std::string, std::less<>> written;
  tovik::ForEachGlobalSetting(settings, [&](std::string_view, std::string_view key,
                                            std::string_view value) {
    // The views are copied into strings because the map outlives the callback. Should a key be
    // reported twice, emplace keeps the first value.
    written.emplace(std::string(key), std::string(value));
  });
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& k : Keys()) {
    if (k.kind == Kind::Secret && !with_secrets) continue;
    auto it = written.find(k.name);
    // A key that was not reported is still listed, with an empty value, so the result has a pair
    // for every row except a Secret left out above.
    out.emplace_back(k.name, it == written.end() ? std::string() : it->second);
  }
  return out;
}

}  // namespace tovik::script
