#include "admin/script/document_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/responders_page.h"
#include "admin/script/document_settings.h"
#include "admin/script/json_text.h"
#include "platform/ascii_case.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using Accounts = tovik::CPropPageAccounts;
using Connect = tovik::CPropPageConnect;
using Domains = tovik::CPropPageDomain;
using Responders = tovik::CPropPageResponders;

constexpr std::int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;
// The ranges SCHEDULE.DAT keeps its timers in; a value outside would be written as
// another one.
constexpr std::int64_t kMinutesMax = 1439, kWaitingMax = 100, kAgeMax = 239;
// Characters of MaxOutKb's text that the page converts when it writes the number.
constexpr size_t kMaxOutKbDigits = 14;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

std::string Limit(size_t n) { return "may be up to " + std::to_string(n) + " characters in length"; }

// Records the first fault of the document with its path.
class Reader {
 public:
  const std::string& fault() const { return fault_; }

  bool Fail(const std::string& path, const std::string& why) {
    fault_ = path + ": " + why;
    return false;
  }

  // A text of the files; `limit`: the most characters the page keeps of it (it would
  // cut a longer one).
  bool Text(const Json& j, const std::string& path, std::string& out, size_t limit = SIZE_MAX) {
    if (!j.is_string()) return Fail(path, "expected a text");
    if (!JsonTextToBytes(j.get_ref<const std::string&>(), out))
      return Fail(path, "holds a character outside the single-byte code page (above U+00FF)");
    if (HoldsTabOrLineBreak(out)) return Fail(path, "must not hold TAB, CR, LF or NUL");
    if (out.size() > limit) return Fail(path, Limit(limit));
    return true;
  }

  bool Flag(const Json& j, const std::string& path, std::optional<bool>& out) {
    if (!j.is_boolean()) return Fail(path, "expected true or false");
    out = j.get<bool>();
    return true;
  }

  bool Flag(const Json& j, const std::string& path, bool& out) {
    std::optional<bool> v;
    if (!Flag(j, path, v)) return false;
    out = *v;
    return true;
  }

  bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object()) return Fail(path, "expected an object");
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end())
        return Fail(path, "unknown key '" + ShownKey(key) + "'");
    }
    return true;
  }

  bool Required(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (!j.contains(k)) return Fail(path, std::string("missing key '") + k + "'");
    return true;
  }

  // A whole number from `lowest` to `highest`. Numbers the parser could not hold as
  // integers (beyond 64 bits) come as floating point: refused by their range too.
  bool Number(const Json& j, const std::string& path, std::int32_t& out,
              std::int64_t lowest = kInt32Min, std::int64_t highest = kInt32Max) {
    const std::string range =
        "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
    if (j.is_number_unsigned()) {
      if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) return Fail(path, range);
    } else if (j.is_number_integer()) {
      std::int64_t v = j.get<std::int64_t>();
      if (v < lowest || v > highest) return Fail(path, range);
    } else if (j.is_number_float()) {
      double v = j.get<double>();
      if (v != std::floor(v)) return Fail(path, "expected a whole number");
      if (v < static_cast<double>(lowest) || v > static_cast<double>(highest))
        return Fail(path, range);
      return Fail(path, "expected a whole number, without a decimal point or exponent");
    } else {
      return Fail(path, "expected a whole number");
    }
    out = static_cast<std::int32_t>(j.get<std::int64_t>());
    return true;
  }

  // A text the page takes trimmed and not empty.
  bool Name(const Json& j, const std::string& path, std::string& out, size_t limit = SIZE_MAX) {
    if (!Text(j, path, out, limit)) return false;
    if (out.empty() || tovik::StripWhiteSpace(out) != out)
      return Fail(path, "must not be empty or begin or end with white space");
    return true;
  }

  bool Choice(const Json& j, const std::string& path, const char* yes, const char* no, bool& out) {
    if (j.is_string() && (j == yes || j == no)) {
      out = j == yes;
      return true;
    }
    return Fail(path, std::string("expected \"") + yes + "\" or \"" + no + "\"");
  }

  template <class E, size_t N>
  bool Named(const Json& j, const std::string& path, const char* const (&names)[N], E& out) {
    std::string all;
    for (size_t i = 0; i < N; ++i) {
      if (j.is_string() && j == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
      all += std::string(i ? ", \"" : "\"") + names[i] + "\"";
    }
    return Fail(path, "expected one of " + all);
  }

  // Names given twice (without regard to case) are refused.
  bool Once(std::unordered_set<std::string>& seen, const std::string& name,
            const std::string& path) {
    if (seen.insert(Lower(name)).second) return true;
    return Fail(path, name + " is given twice");
  }

  // A list of names, none given twice (without regard to case).
  bool Names(const Json& j, const std::string& path, std::vector<std::string>& out,
             size_t limit = SIZE_MAX) {
    if (!j.is_array()) return Fail(path, "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      std::string t;
      if (!Name(j[i], at, t, limit) || !Once(seen, t, at)) return false;
      out.push_back(std::move(t));
    }
    return true;
  }

  bool Settings(const Json& s, Document& d) {
    if (!s.is_object()) return Fail("settings", "expected an object");
    std::set<const SettingKey*> seen;  // keys are matched without regard to case
    for (const auto& [key, value] : s.items()) {
      const std::string path = "settings." + ShownKey(key);
      const SettingKey* k = FindSettingKey(key);
      if (!k) return Fail(path, "unknown key '" + ShownKey(key) + "'");
      if (!seen.insert(k).second) return Fail(path, std::string(k->name) + " is given twice");
      std::string text;
      if (!Text(value, path, text)) return false;
      std::string problem = SettingFormProblem(*k, text);
      if (!problem.empty()) return Fail(path, problem);
      d.settings.emplace_back(key, text);
    }
    return true;
  }

  bool Account(const Json& j, const std::string& path, DocAccount& a) {
    if (!Object(j, path,
                {"login", "full_name", "mail_store", "password", "password_stored", "enabled",
                 "user_update", "notify", "notify_name", "forward", "forward_to", "keep_copy",
                 "print_queue"}))
      return false;
    a.path = path;
    if (!j.contains("login")) return Fail(path, "missing key 'login'");
    if (!Text(j["login"], path + ".login", a.login)) return false;
    if (a.login.empty() || tovik::StripWhiteSpace(a.login) != a.login)
      return Fail(path + ".login", "must not be empty or begin or end with white space");
    if (j.contains("password") && j.contains("password_stored"))
      return Fail(path, "give either 'password' or 'password_stored', not both");
    struct TextField {
      const char* key;
      std::optional<std::string> AccountFields::*field;
      size_t limit;  // what Set keeps of it
    };
    const TextField texts[] = {
        {"full_name", &AccountFields::full_name, Accounts::kShortTextLimit},
        {"mail_store", &AccountFields::mail_store, Accounts::kShortTextLimit},
        {"password", &AccountFields::password, Accounts::kShortTextLimit},
        {"notify_name", &AccountFields::notify_name, Accounts::kTextLimit},
        {"forward_to", &AccountFields::forward_to, Accounts::kTextLimit},
        {"print_queue", &AccountFields::print_queue, Accounts::kTextLimit}};
    for (const auto& t : texts) {
      if (!j.contains(t.key)) continue;
      std::string value;
      if (!Text(j[t.key], path + "." + t.key, value, t.limit)) return false;
      a.fields.*t.field = value;
    }
    if (j.contains("password_stored")) {
      std::string value;
      if (!Text(j["password_stored"], path + ".password_stored", value)) return false;
      a.stored_password = value;
    }
    struct FlagField {
      const char* key;
      std::optional<bool> AccountFields::*field;
    };
    const FlagField flags[] = {{"enabled", &AccountFields::enabled},
                               {"user_update", &AccountFields::user_update},
                               {"notify", &AccountFields::notify},
                               {"forward", &AccountFields::forward},
                               {"keep_copy", &AccountFields::keep_copy}};
    for (const auto& f : flags)
      if (j.contains(f.key) && !Flag(j[f.key], path + "." + f.key, a.fields.*f.field)) return false;
    std::string title, text;
    if (MailStoreRefused(a.login, a.fields, title, text))
      return Fail(path + ".mail_store", title + ": " + text);
    return true;
  }

  bool Users(const Json& users, Document& d) {
    if (!users.is_array()) return Fail("users", "expected an array");
    std::unordered_set<std::string> logins, stores;
    for (size_t i = 0; i < users.size(); ++i) {
      DocAccount a;
      if (!Account(users[i], "users[" + std::to_string(i) + "]", a)) return false;
      if (!logins.insert(Lower(a.login)).second)
        return Fail(a.path + ".login", "an account named " + a.login + " is given twice");
      if (a.fields.mail_store && !stores.insert(MailStoreKey(*a.fields.mail_store)).second)
        return Fail(a.path + ".mail_store",
                    "the mail store " + *a.fields.mail_store + " is given twice");
      d.users.push_back(std::move(a));
    }
    return true;
  }

  bool Aliases(const Json& aliases, Document& d) {
    if (!aliases.is_array()) return Fail("aliases", "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < aliases.size(); ++i) {
      DocAlias a;
      a.path = "aliases[" + std::to_string(i) + "]";
      const Json& e = aliases[i];
      if (!Object(e, a.path, {"alias", "address"})) return false;
      if (!e.contains("alias")) return Fail(a.path, "missing key 'alias'");
      if (!e.contains("address")) return Fail(a.path, "missing key 'address'");
      if (!Text(e["alias"], a.path + ".alias", a.alias)) return false;
      if (!Text(e["address"], a.path + ".address", a.address)) return false;
      if (a.alias.empty() || tovik::StripWhiteSpace(a.alias) != a.alias)
        return Fail(a.path + ".alias", "must not be empty or begin or end with white space");
      if (a.address.empty()) return Fail(a.path + ".address", "must not be empty");
      if (!seen.insert(Lower(a.alias)).second)
        return Fail(a.path + ".alias", "the alias " + a.alias + " is given twice");
      d.aliases.push_back(std::move(a));
    }
    return true;
  }

  bool Parsing(const Json& j, Document& d) {
    if (!Object(j, "parsing_rules", {"destination", "source"})) return false;
    if (!Required(j, "parsing_rules", {"destination", "source"})) return false;
    return Names(j["destination"], "parsing_rules.destination", d.destination_rules) &&
           Names(j["source"], "parsing_rules.source", d.source_rules);
  }

  // A criteria given twice (the rules compare without regard to case) could never apply
  // the second time.
  bool Replacements(const Json& j, Document& d) {
    if (!j.is_array()) return Fail("replacement_rules", "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string path = "replacement_rules[" + std::to_string(i) + "]";
      tovik::ReplacementRule r;
      if (!Object(j[i], path, {"criteria", "replacement"}) ||
          !Required(j[i], path, {"criteria", "replacement"}) ||
          !Name(j[i]["criteria"], path + ".criteria", r.criteria) ||
          !Once(seen, r.criteria, path + ".criteria") ||
          !Name(j[i]["replacement"], path + ".replacement", r.replacement))
        return false;
      d.replacement_rules.push_back(std::move(r));
    }
    return true;
  }

  bool DomainLists(const Json& j, Document& d) {
    if (!Object(j, "domains", {"hosted", "remote"}) ||
        !Required(j, "domains", {"hosted", "remote"}))
      return false;
    const Json& hosted = j["hosted"];
    const Json& remote = j["remote"];
    if (!hosted.is_array()) return Fail("domains.hosted", "expected an array");
    if (!remote.is_array()) return Fail("domains.remote", "expected an array");
    constexpr size_t kLimit = Domains::kTextLimit;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < hosted.size(); ++i) {
      std::string path = "domains.hosted[" + std::to_string(i) + "]";
      const Json& e = hosted[i];
      tovik::HostedDomainRecord r;
      if (!Object(e, path, {"name", "enabled", "unknown_recipients"}) ||
          !Required(e, path, {"name", "enabled", "unknown_recipients"}) ||
          !Name(e["name"], path + ".name", r.name, kLimit) || !Once(seen, r.name, path + ".name") ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Choice(e["unknown_recipients"], path + ".unknown_recipients", "postmaster", "discard",
                  r.unknownToPostMaster))
        return false;
      d.hosted.push_back(std::move(r));
    }
    seen.clear();
    for (size_t i = 0; i < remote.size(); ++i) {
      std::string path = "domains.remote[" + std::to_string(i) + "]";
      const Json& e = remote[i];
      tovik::RemoteDomainRecord r;
      if (!Object(e, path,
                  {"name", "enabled", "destination", "local_lookup", "unknown_recipients",
                   "forward_to"}) ||
          !Required(e, path,
                    {"name", "enabled", "destination", "local_lookup", "unknown_recipients",
                     "forward_to"}) ||
          !Name(e["name"], path + ".name", r.name, kLimit) || !Once(seen, r.name, path + ".name") ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Text(e["destination"], path + ".destination", r.destination, kLimit) ||
          !Flag(e["local_lookup"], path + ".local_lookup", r.localLookup) ||
          !Choice(e["unknown_recipients"], path + ".unknown_recipients", "forward", "discard",
                  r.unknownForward) ||
          !Text(e["forward_to"], path + ".forward_to", r.recipient, kLimit))
        return false;
      d.remote.push_back(std::move(r));
    }
    return true;
  }

  bool ScheduleOf(const Json& j, Document& d) {
    static constexpr std::initializer_list<const char*> kKeys = {
        "process_local_every", "inbound_pop",      "process_remote_every", "pop_with_smtp_connect",
        "outbound_smtp",       "max_waiting_mail", "max_mail_age",         "times"};
    if (!Object(j, "schedule", kKeys) || !Required(j, "schedule", kKeys)) return false;
    auto& t = d.timers;
    bool pop = false;
    if (!Number(j["process_local_every"], "schedule.process_local_every", t.processLocal, 0,
                kMinutesMax) ||
        !Named(j["inbound_pop"], "schedule.inbound_pop", kInboundNames, t.inboundPOPProcessing) ||
        !Number(j["process_remote_every"], "schedule.process_remote_every", t.processRemote, 0,
                kMinutesMax) ||
        !Flag(j["pop_with_smtp_connect"], "schedule.pop_with_smtp_connect", pop) ||
        !Named(j["outbound_smtp"], "schedule.outbound_smtp", kOutboundNames,
               t.outboundSMTPProcessing) ||
        !Number(j["max_waiting_mail"], "schedule.max_waiting_mail", t.maxWaitingMail, 0,
                kWaitingMax) ||
        !Number(j["max_mail_age"], "schedule.max_mail_age", t.maxMailAge, 0, kAgeMax))
      return false;
    t.popWithSMTPConnect = pop;
    const Json& times = j["times"];
    if (!times.is_array()) return Fail("schedule.times", "expected an array");
    for (size_t i = 0; i < times.size(); ++i) {
      std::string path = "schedule.times[" + std::to_string(i) + "]";
      tovik::ScheduleEntry e;
      if (!Object(times[i], path, {"day", "time"}) || !Required(times[i], path, {"day", "time"}) ||
          !Text(times[i]["day"], path + ".day", e.day) ||
          !Text(times[i]["time"], path + ".time", e.time))
        return false;
      if (std::find(tovik::kDayNames.begin(), tovik::kDayNames.end(), e.day) ==
          tovik::kDayNames.end())
        return Fail(path + ".day", "expected a day name from Monday to Sunday");
      bool hhmm = e.time.size() == 5 && e.time[2] == ':' &&
                  std::isdigit(static_cast<unsigned char>(e.time[0])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[1])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[3])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[4]));
      if (!hhmm || std::stoi(e.time.substr(0, 2)) > 23 || std::stoi(e.time.substr(3)) > 55 ||
          std::stoi(e.time.substr(3)) % 5 != 0)
        return Fail(path + ".time", "expected HH:MM, a minute that ends in 0 or 5");
      if (std::find(d.times.begin(), d.times.end(), e) != d.times.end())
        return Fail(path, "this time is given twice");
      d.times.push_back(std::move(e));
    }
    return true;
  }

  bool AutoCcOf(const Json& j, Document& d) {
    if (!j.is_array()) return Fail("autocc", "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string path = "autocc[" + std::to_string(i) + "]";
      static constexpr std::initializer_list<const char*> kKeys = {
          "address", "recipients", "mailing_list", "incoming_internet_mail", "local_mail"};
      tovik::AutoCcEntry e;
      bool list = false, inbound = false, local = false;
      if (!Object(j[i], path, kKeys) || !Required(j[i], path, kKeys) ||
          !Name(j[i]["address"], path + ".address", e.address) ||
          !Once(seen, e.address, path + ".address") ||
          !Names(j[i]["recipients"], path + ".recipients", e.recipients) ||
          !Flag(j[i]["mailing_list"], path + ".mailing_list", list) ||
          !Flag(j[i]["incoming_internet_mail"], path + ".incoming_internet_mail", inbound) ||
          !Flag(j[i]["local_mail"], path + ".local_mail", local))
        return false;
      e.mailing_list = list;
      e.apply_inbound = inbound;
      e.apply_local = local;
      d.autocc.push_back(std::move(e));
    }
    return true;
  }

  // MaxOutKb: a text, written as the number of its first characters; only an empty
  // text (written as 0) or a whole number that it writes as it reads is taken.
  bool MaxOutKb(const Json& j, const std::string& path, std::string& out) {
    if (!Text(j, path, out)) return false;
    if (out.empty()) return true;
    size_t first = out[0] == '-' ? 1 : 0;
    bool digits = first < out.size() && out.size() <= kMaxOutKbDigits &&
                  std::all_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                              [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
      long long v = std::stoll(out);
      if (v >= kInt32Min && v <= kInt32Max) return true;
    }
    return Fail(path, "expected a whole number from " + std::to_string(kInt32Min) + " to " +
                          std::to_string(kInt32Max) + " in decimal digits, or an empty text");
  }

  bool ConnectorsOf(const Json& j, Document& d) {
    if (!Object(j, "connectors", {"pop", "outbound"}) ||
        !Required(j, "connectors", {"pop", "outbound"}))
      return false;
    const Json& pop = j["pop"];
    if (!pop.is_array()) return Fail("connectors.pop", "expected an array");
    constexpr size_t kLimit = Connect::kTextLimit;
    std::set<std::string> seen;  // the page keeps names apart by case
    for (size_t i = 0; i < pop.size(); ++i) {
      std::string path = "connectors.pop[" + std::to_string(i) + "]";
      const Json& e = pop[i];
      static constexpr std::initializer_list<const char*> kKeys = {
          "host",      "enabled",         "user_name",
          "password",  "password_stored", "delete_after_download",
          "use_last",  "enforce_max",     "max_message_kb",
          "directive", "local_mailbox",   "forward_to"};
      if (!Object(e, path, kKeys)) return false;
      if (!Required(e, path,
                    {"host", "enabled", "user_name", "delete_after_download", "use_last",
                     "enforce_max", "max_message_kb", "directive", "local_mailbox", "forward_to"}))
        return false;
      if (e.contains("password") == e.contains("password_stored"))
        return Fail(path, "give either 'password' or 'password_stored'");
      DocConnector c;
      auto& r = c.record;
      std::int32_t kb = 0;
      if (!Name(e["host"], path + ".host", r.name) ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Text(e["user_name"], path + ".user_name", r.userName, kLimit) ||
          !Flag(e["delete_after_download"], path + ".delete_after_download",
                r.deleteAfterDownload) ||
          !Flag(e["use_last"], path + ".use_last", r.useLast) ||
          !Flag(e["enforce_max"], path + ".enforce_max", r.enforceMax) ||
          !Number(e["max_message_kb"], path + ".max_message_kb", kb) ||
          !Named(e["directive"], path + ".directive", kDirectiveNames, r.directive) ||
          !Text(e["local_mailbox"], path + ".local_mailbox", r.localBox, kLimit) ||
          !Text(e["forward_to"], path + ".forward_to", r.remote, kLimit))
        return false;
      r.maxMessageKb = kb;
      c.plain_password = e.contains("password");
      if (c.plain_password ? !Text(e["password"], path + ".password", r.password, kLimit)
                           : !Text(e["password_stored"], path + ".password_stored", r.password))
        return false;
      r.PasswordEncoded = !c.plain_password;
      if (!seen.insert(r.name).second) return Fail(path + ".host", r.name + " is given twice");
      d.connectors.push_back(std::move(c));
    }
    const Json& o = j["outbound"];
    static constexpr std::initializer_list<const char*> kOut = {
        "pre_ping",        "pre_ping_timeout", "define_pre_ping_host", "pre_ping_host",
        "enforce_max_out", "max_out_kb",       "requeue_interval",     "requeue_frequency",
        "destination",     "destination_host"};
    auto& s = d.outbound;
    return Object(o, "connectors.outbound", kOut) && Required(o, "connectors.outbound", kOut) &&
           Flag(o["pre_ping"], "connectors.outbound.pre_ping", s.prePing) &&
           Text(o["pre_ping_timeout"], "connectors.outbound.pre_ping_timeout", s.prePingTimeout) &&
           Flag(o["define_pre_ping_host"], "connectors.outbound.define_pre_ping_host",
                s.definePrePingHost) &&
           Text(o["pre_ping_host"], "connectors.outbound.pre_ping_host", s.prePingHost) &&
           Flag(o["enforce_max_out"], "connectors.outbound.enforce_max_out", s.enforceMaxOut) &&
           MaxOutKb(o["max_out_kb"], "connectors.outbound.max_out_kb", s.maxOutKb) &&
           Text(o["requeue_interval"], "connectors.outbound.requeue_interval", s.requeueInterval) &&
           Text(o["requeue_frequency"], "connectors.outbound.requeue_frequency",
                s.requeueFrequency) &&
           Named(o["destination"], "connectors.outbound.destination", kDestinationNames,
                 s.destination) &&
           Text(o["destination_host"], "connectors.outbound.destination_host", s.destHost, kLimit);
  }

  bool RespondersOf(const Json& j, Document& d) {
    if (!j.is_array()) return Fail("responders", "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string path = "responders[" + std::to_string(i) + "]";
      static constexpr std::initializer_list<const char*> kKeys = {
          "address",        "subject",          "message_file", "reply_to",
          "subscribe_list", "unsubscribe_list", "attachments"};
      tovik::ResponderRecord r;
      if (!Object(j[i], path, kKeys) || !Required(j[i], path, kKeys) ||
          !Name(j[i]["address"], path + ".address", r.address) ||
          !Once(seen, r.address, path + ".address") ||
          !Text(j[i]["subject"], path + ".subject", r.subject) ||
          !Text(j[i]["message_file"], path + ".message_file", r.messagePath) ||
          !Text(j[i]["reply_to"], path + ".reply_to", r.replyTo) ||
          !Text(j[i]["subscribe_list"], path + ".subscribe_list", r.subscribe,
                Responders::kShortLimit) ||
          !Text(j[i]["unsubscribe_list"], path + ".unsubscribe_list", r.unsubscribe,
                Responders::kShortLimit) ||
          !Names(j[i]["attachments"], path + ".attachments", r.attachments))
        return false;
      d.responders.push_back(std::move(r));
    }
    return true;
  }

  bool Read(const Json& j, Document& d) {
    if (!Object(j, "document",
                {"format", "version", "settings", "users", "aliases", "autocc", "responders",
                 "parsing_rules", "connectors", "domains", "schedule", "replacement_rules"}))
      return false;
    if (!j.contains("format") || j["format"] != kDocumentFormat)
      return Fail("format", std::string("expected \"") + kDocumentFormat + "\"");
    const Json* version = j.contains("version") ? &j["version"] : nullptr;
    bool known = version && ((version->is_number_unsigned() &&
                              version->get<std::uint64_t>() == kDocumentVersion) ||
                             (version->is_number_integer() && !version->is_number_unsigned() &&
                              version->get<std::int64_t>() == kDocumentVersion));
    if (!known) return Fail("version", "expected " + std::to_string(kDocumentVersion));
    // Each part read when the document names it.
    struct Part {
      const char* key;
      bool Document::*named;
      bool (Reader::*read)(const Json&, Document&);
    };
    const Part parts[] = {{"settings", &Document::has_settings, &Reader::Settings},
                          {"users", &Document::has_users, &Reader::Users},
                          {"aliases", &Document::has_aliases, &Reader::Aliases},
                          {"parsing_rules", &Document::has_parsing, &Reader::Parsing},
                          {"replacement_rules", &Document::has_replacement, &Reader::Replacements},
                          {"domains", &Document::has_domains, &Reader::DomainLists},
                          {"schedule", &Document::has_schedule, &Reader::ScheduleOf},
                          {"autocc", &Document::has_autocc, &Reader::AutoCcOf},
                          {"connectors", &Document::has_connectors, &Reader::ConnectorsOf},
                          {"responders", &Document::has_responders, &Reader::RespondersOf}};
    for (const Part& part : parts) {
      if (!j.contains(part.key)) continue;
      d.*part.named = true;
      if (!(this->*part.read)(j[part.key], d)) return false;
    }
    return true;
  }

 private:
  std::string fault_;
};

}  // namespace

bool ReadDocument(const Json& json, Document& document, std::string& fault) {
  Reader reader;
  if (reader.Read(json, document)) return true;
  fault = reader.fault();
  return false;
}

std::string MailStoreKey(const std::string& mail_store) {
  return Lower(tovik::StripWhiteSpace(mail_store));
}

}  // namespace tovik::script
