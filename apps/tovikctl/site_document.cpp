/*
 * Turns the settings of a site into one JSON document and brings such a document back into the
 * site. Export reads the pages' records and writes them under fixed keys. Import runs in two
 * stages: Reader first checks the whole JSON and fills a plain Document, and then one function for
 * each named section brings its page to that state by typing and clicking as a user would. Most
 * sections are compared first and left alone when nothing differs; otherwise the page's rows are
 * removed and entered again, and the page is reported as changed.
 */
#include "apps/tovikctl/site_document.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/accounts/parser_page.h"
#include "admin/accounts/password_encoding.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/responders_page.h"
#include "admin/routing/schedule_page.h"
#include "apps/tovikctl/account_fields.h"
#include "apps/tovikctl/json_text.h"
#include "apps/tovikctl/option_keys.h"
#include "platform/ascii_case.h"
#include "ui/scripted_ui.h"

namespace tovikctl {
namespace {

using Json = nlohmann::ordered_json;
using Accounts = tovik::CPropPageAccounts;
using Aliases = tovik::CPropPageAlias;
using Parser = tovik::CProgPageParser;
using Replacement = tovik::CPropPageReplacement;
using Domains = tovik::CPropPageDomain;
using Schedule = tovik::CPropPageSchedule;
using AutoCc = tovik::CPropPageAutoCC;
using Connect = tovik::CPropPageConnect;
using Responders = tovik::CPropPageResponders;

// The position of a name is the value of its enumerator: Named casts the index to the enum and
// ExportDocument indexes with the enum. The ids below run in the same order, so "mailbox" at index
// 1 presses kIdMailBox. A new choice has to go into both arrays at the same place.
constexpr const char* kDirectiveNames[] = {"header_scan", "mailbox", "forward"};
constexpr int kDirectiveIds[] = {Connect::kIdHeaderScan, Connect::kIdMailBox, Connect::kIdForward};
// Indexed by the value of OutboundDestination, in the same way as the directive names.
constexpr const char* kDestinationNames[] = {"direct", "routed"};

// Field by field, because ImportConnectors skips its page when this returns true. A field added to
// the settings has to be added here as well, or a document that differs only in that field would
// change nothing.
bool SameOutbound(const tovik::OutboundSettings& a, const tovik::OutboundSettings& b) {
  return a.prePing == b.prePing && a.prePingTimeout == b.prePingTimeout &&
         a.definePrePingHost == b.definePrePingHost && a.prePingHost == b.prePingHost &&
         a.enforceMaxOut == b.enforceMaxOut && a.maxOutKb == b.maxOutKb &&
         a.requeueInterval == b.requeueInterval && a.requeueFrequency == b.requeueFrequency &&
         a.destination == b.destination && a.destHost == b.destHost;
}

// A connector of the document: the record as the page would hold it, and whether its
// password came plain (then it is typed, and encoded at the save).
struct DocConnector {
  tovik::PopConnectorRecord record;
  // Decides the way the password takes at import: true types it into the page's field, false hands
  // it over already encoded through SetStoredPassword. One true value also makes ImportConnectors
  // enter the whole page again.
  bool plain_password = false;
};

// The choices of the scheduling page's radio groups, by their names in the document.
constexpr const char* kInboundNames[] = {"with_local", "scheduled", "polled"};
constexpr const char* kOutboundNames[] = {"scheduled", "messages_waiting", "message_age"};
// Runs parallel to kInboundNames: "polled" is read as index 2, and ImportSchedule presses the
// button at index 2.
constexpr int kInboundIds[] = {Schedule::kIdInboundWithLocal, Schedule::kIdInboundScheduled,
                               Schedule::kIdInboundPolled};
// Runs parallel to kOutboundNames, with the same rule of order.
constexpr int kOutboundIds[] = {Schedule::kIdOutboundScheduled, Schedule::kIdOutboundWaiting,
                                Schedule::kIdOutboundAge};

// Covers the timers alone; the list of times is compared next to it in ImportSchedule. A timer
// left out here would not be noticed as a change.
bool SameTimers(const tovik::ScheduleTimers& a, const tovik::ScheduleTimers& b) {
  return a.processLocal == b.processLocal && a.inboundPOPProcessing == b.inboundPOPProcessing &&
         a.processRemote == b.processRemote && a.popWithSMTPConnect == b.popWithSMTPConnect &&
         a.outboundSMTPProcessing == b.outboundSMTPProcessing &&
         a.maxWaitingMail == b.maxWaitingMail && a.maxMailAge == b.maxMailAge;
}

// The folded copy serves as a key for finding duplicates and matching logins; messages and pages
// get the spelling of the document. The inner cast keeps bytes from 0x80 up from becoming negative
// where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

// The document's account: the fields given, the password plain or stored.
struct DocAccount {
  // Kept so that a fault found after the account is read, such as a repeated login, can still name
  // its place.
  std::string path;  // "users[3]"
  std::string login;
  // A key that the document leaves out stays nullopt here, which is different from a key given
  // with an empty text or with false.
  AccountFields fields;
  // Set only from 'password_stored'. Reader::Account refuses an account that gives both kinds, so
  // this and fields.password are never set together.
  std::optional<std::string> stored_password;
};

// Both texts are kept as the document spells them; only the check for duplicates folds case.
struct DocAlias {
  std::string path;
  std::string alias, address;
};

// What Reader hands to the import functions. The has_ flags tell a section that is absent from one
// that is empty: without "aliases" the site's aliases stay as they are, while "aliases": []
// removes them.
struct Document {
  // Holds the settings in the order of the document, since ordered_json keeps it, and
  // ImportSettings applies them in that order.
  std::vector<std::pair<std::string, std::string>> settings;  // key, value
  bool has_settings = false, has_users = false, has_aliases = false, has_parsing = false,
       has_replacement = false, has_domains = false;
  std::vector<DocAccount> users;
  std::vector<DocAlias> aliases;
  std::vector<std::string> destination_rules, source_rules;
  std::vector<tovik::ReplacementRule> replacement_rules;
  std::vector<tovik::HostedDomainRecord> hosted;
  std::vector<tovik::RemoteDomainRecord> remote;
  bool has_schedule = false, has_autocc = false;
  tovik::ScheduleTimers timers;
  std::vector<tovik::ScheduleEntry> times;
  std::vector<tovik::AutoCcEntry> autocc;
  bool has_connectors = false, has_responders = false;
  std::vector<DocConnector> connectors;
  tovik::OutboundSettings outbound;
  std::vector<tovik::ResponderRecord> responders;
};

// Reports the first fault of the document with its path.
class Reader {
 public:
  // Returns false in every case, so that a check can end with "return Fail(...)" and the chains of
  // || and && above it stop at once. That is why one fault is printed and not a list.
  bool Fail(const std::string& path, const std::string& why) {
    std::cerr << path << ": " << why << "\n";
    return false;
  }

  // Converts a JSON string to the bytes the pages work with. The output may already be written
  // when the line break check fails, so a caller must not use it after false.
  bool Text(const Json& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return Fail(path, "expected a text");
    // A character may take two bytes in the document's UTF-8 and one byte here: U+00E9 fits, while
    // U+20AC lies above U+00FF and is refused instead of being replaced.
    if (!JsonTextToBytes(j.get_ref<const std::string&>(), out))
      return Fail(path, "holds a character outside the single-byte code page (above U+00FF)");
    if (HoldsLineBreak(out)) return Fail(path, "must not hold CR, LF or NUL");
    return true;
  }

  // The optional form lets Account tell a flag that was not given from one given as false. Texts
  // such as "true" and numbers such as 1 are refused.
  bool Flag(const Json& j, const std::string& path, std::optional<bool>& out) {
    if (!j.is_boolean()) return Fail(path, "expected true or false");
    out = j.get<bool>();
    return true;
  }

  // Checks the type and looks for keys outside the list, so that a misspelt key is reported
  // instead of being passed over. It does not notice missing keys; Required does that. It has to
  // run before the members are read by name.
  bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object()) return Fail(path, "expected an object");
    for (const auto& [key, value] : j.items()) {
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end())
        return Fail(path, "unknown key '" + key + "'");
    }
    return true;
  }

  // Reads one entry of "users". Only the login is required; what else is missing stays unset in
  // the fields. Repeated logins are looked for by Read, which sees the whole list.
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
    // With both given there would be no telling which one should win. Giving neither is allowed
    // here, unlike for a connector.
    if (j.contains("password") && j.contains("password_stored"))
      return Fail(path, "give either 'password' or 'password_stored', not both");
    // Pairs a key with a pointer to the member it fills, so that one loop reads the text fields. A
    // new text field needs a row in the table and its key in the list passed to Object above.
    struct TextField {
      const char* key;
      std::optional<std::string> AccountFields::*field;
    };
    const TextField texts[] = {
        {"full_name", &AccountFields::full_name},   {"mail_store", &AccountFields::mail_store},
        {"password", &AccountFields::password},     {"notify_name", &AccountFields::notify_name},
        {"forward_to", &AccountFields::forward_to}, {"print_queue", &AccountFields::print_queue}};
    for (const auto& t : texts) {
      if (!j.contains(t.key)) continue;
      std::string value;
      if (!Text(j[t.key], path + "." + t.key, value)) return false;
      // Assigned only after Text has succeeded, so an empty text counts as given and a refused one
      // leaves the field unset.
      a.fields.*t.field = value;
    }
    // Kept apart from the other fields because it is already encoded and must not be typed into
    // the page's password field.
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
    // A missing flag is skipped and stays nullopt; a flag that is present but not a boolean ends
    // the reading.
    for (const auto& f : flags)
      if (j.contains(f.key) && !Flag(j[f.key], path + "." + f.key, a.fields.*f.field)) return false;
    std::string title, text;
    // Asked while the document is still being read, so a mail store that cannot be taken stops the
    // import before a page is changed. The title and text are filled in by the call and joined
    // into the message.
    if (MailStoreRefused(a.login, a.fields, title, text))
      return Fail(path + ".mail_store", title + ": " + text);
    return true;
  }

  // A text that the page takes trimmed and not empty.
  bool Name(const Json& j, const std::string& path, std::string& out) {
    if (!Text(j, path, out)) return false;
    if (out.empty() || tovik::StripWhiteSpace(out) != out)
      return Fail(path, "must not be empty or begin or end with white space");
    return true;
  }

  // Maps two words to a bool, the first standing for true: with "postmaster" and "discard", the
  // value "postmaster" gives true. Another word, or a value that is not a string, is refused with
  // both words in the message.
  bool Choice(const Json& j, const std::string& path, const char* yes, const char* no, bool& out) {
    if (j.is_string() && (j == yes || j == no)) {
      out = j == yes;
      return true;
    }
    return Fail(path, std::string("expected \"") + yes + "\" or \"" + no + "\"");
  }

  // For records that hold a plain bool. The value goes through the optional form, so the record is
  // left untouched when the check fails.
  bool Flag(const Json& j, const std::string& path, bool& out) {
    std::optional<bool> v;
    if (!Flag(j, path, v)) return false;
    out = *v;
    return true;
  }

  // Appends to the output without clearing it, so callers pass an empty vector. An empty array is
  // accepted, and a fault names its element, as in "parsing_rules.source[2]".
  bool Texts(const Json& j, const std::string& path, std::vector<std::string>& out) {
    if (!j.is_array()) return Fail(path, "expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
      std::string t;
      if (!Name(j[i], path + "[" + std::to_string(i) + "]", t)) return false;
      out.push_back(std::move(t));
    }
    return true;
  }

  // Has to pass before the members are read with j["key"]: on a const object that operator needs
  // the key to be there and does not report its absence. Callers run it after Object, which makes
  // sure that there is an object to look into.
  bool Required(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (!j.contains(k)) return Fail(path, std::string("missing key '") + k + "'");
    return true;
  }

  // Names given twice (without regard to case) are refused: the page's Add ignores them.
  bool Once(std::unordered_set<std::string>& seen, const std::string& name,
            const std::string& path) {
    // The set holds folded names, so "Sales" after "sales" is not inserted a second time and is
    // refused. The message shows the later spelling.
    if (seen.insert(Lower(name)).second) return true;
    return Fail(path, name + " is given twice");
  }

  // Both lists are required once the section is named, since ImportParsing replaces both. To empty
  // one of them the document gives [].
  bool Parsing(const Json& j, Document& d) {
    if (!Object(j, "parsing_rules", {"destination", "source"})) return false;
    if (!Required(j, "parsing_rules", {"destination", "source"})) return false;
    return Texts(j["destination"], "parsing_rules.destination", d.destination_rules) &&
           Texts(j["source"], "parsing_rules.source", d.source_rules);
  }

  bool Replacements(const Json& j, Document& d) {
    if (!j.is_array()) return Fail("replacement_rules", "expected an array");
    for (size_t i = 0; i < j.size(); ++i) {
      std::string path = "replacement_rules[" + std::to_string(i) + "]";
      tovik::ReplacementRule r;
      // The order of the chain matters: the type first, then the presence of the keys, then the
      // values read through them.
      if (!Object(j[i], path, {"criteria", "replacement"}) ||
          !Required(j[i], path, {"criteria", "replacement"}) ||
          !Name(j[i]["criteria"], path + ".criteria", r.criteria) ||
          !Name(j[i]["replacement"], path + ".replacement", r.replacement))
        return false;
      d.replacement_rules.push_back(std::move(r));
    }
    return true;
  }

  // Reads both lists of domains, with each key of an entry required. The texts that may be empty
  // go through Text, the names through Name.
  bool DomainLists(const Json& j, Document& d) {
    if (!Object(j, "domains", {"hosted", "remote"}) ||
        !Required(j, "domains", {"hosted", "remote"}))
      return false;
    const Json& hosted = j["hosted"];
    const Json& remote = j["remote"];
    if (!hosted.is_array()) return Fail("domains.hosted", "expected an array");
    if (!remote.is_array()) return Fail("domains.remote", "expected an array");
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < hosted.size(); ++i) {
      std::string path = "domains.hosted[" + std::to_string(i) + "]";
      const Json& e = hosted[i];
      tovik::HostedDomainRecord r;
      if (!Object(e, path, {"name", "enabled", "unknown_recipients"}) ||
          !Required(e, path, {"name", "enabled", "unknown_recipients"}) ||
          !Name(e["name"], path + ".name", r.name) || !Once(seen, r.name, path + ".name") ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Choice(e["unknown_recipients"], path + ".unknown_recipients", "postmaster", "discard",
                  r.unknownToPostMaster))
        return false;
      d.hosted.push_back(std::move(r));
    }
    // Names must be unique within one list only, so the same domain may stand under both hosted
    // and remote.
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
          !Name(e["name"], path + ".name", r.name) || !Once(seen, r.name, path + ".name") ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Text(e["destination"], path + ".destination", r.destination) ||
          !Flag(e["local_lookup"], path + ".local_lookup", r.localLookup) ||
          !Choice(e["unknown_recipients"], path + ".unknown_recipients", "forward", "discard",
                  r.unknownForward) ||
          !Text(e["forward_to"], path + ".forward_to", r.recipient))
        return false;
      d.remote.push_back(std::move(r));
    }
    return true;
  }

  // The limits are checked on the wider type before the value is narrowed: 2147483647 passes and
  // 2147483648 is refused. A number written as 2.0 is refused too, because JSON reads it as a
  // floating-point value.
  bool Number(const Json& j, const std::string& path, std::int32_t& out) {
    if (!j.is_number_integer() || j.get<long long>() < INT32_MIN || j.get<long long>() > INT32_MAX)
      return Fail(path, "expected a whole number");
    out = static_cast<std::int32_t>(j.get<long long>());
    return true;
  }

  template <class E, size_t N>
  bool Named(const Json& j, const std::string& path, const char* const (&names)[N], E& out) {
    // Collects the allowed names while they are compared, so that a failed search already has its
    // message, such as: expected one of "direct", "routed". A value that is not a string matches
    // none and ends there as well.
    std::string all;
    for (size_t i = 0; i < N; ++i) {
      if (j.is_string() && j == names[i]) {
        // The index becomes the enumerator, which ties the order of the array to the enum:
        // "message_age" is the third outbound name and gives the value 2.
        out = static_cast<E>(i);
        return true;
      }
      all += std::string(i ? ", \"" : "\"") + names[i] + "\"";
    }
    return Fail(path, "expected one of " + all);
  }

  // Reads the timers and the weekly times. The numbers are checked here for being whole and in the
  // range of the type; whether the page accepts them comes out in ImportSchedule.
  bool ScheduleOf(const Json& j, Document& d) {
    static constexpr std::initializer_list<const char*> kKeys = {
        "process_local_every", "inbound_pop",      "process_remote_every", "pop_with_smtp_connect",
        "outbound_smtp",       "max_waiting_mail", "max_mail_age",         "times"};
    if (!Object(j, "schedule", kKeys) || !Required(j, "schedule", kKeys)) return false;
    auto& t = d.timers;
    // Flag needs a bool to write to; the timer field is set from it once the whole chain has
    // passed.
    bool pop = false;
    if (!Number(j["process_local_every"], "schedule.process_local_every", t.processLocal) ||
        !Named(j["inbound_pop"], "schedule.inbound_pop", kInboundNames, t.inboundPOPProcessing) ||
        !Number(j["process_remote_every"], "schedule.process_remote_every", t.processRemote) ||
        !Flag(j["pop_with_smtp_connect"], "schedule.pop_with_smtp_connect", pop) ||
        !Named(j["outbound_smtp"], "schedule.outbound_smtp", kOutboundNames,
               t.outboundSMTPProcessing) ||
        !Number(j["max_waiting_mail"], "schedule.max_waiting_mail", t.maxWaitingMail) ||
        !Number(j["max_mail_age"], "schedule.max_mail_age", t.maxMailAge))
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
      // Compared exactly, so "monday" is refused. ImportSchedule later compares the day with the
      // same array to find its check box, and a name without a match would leave every box clear.
      if (std::find(tovik::kDayNames.begin(), tovik::kDayNames.end(), e.day) ==
          tovik::kDayNames.end())
        return Fail(path + ".day", "expected a day name from Monday to Sunday");
      // The shape is settled before the numbers are used: std::stoi throws on text without digits,
      // and substr(3) throws on a text shorter than three characters. The || below keeps both from
      // running when this is false.
      bool hhmm = e.time.size() == 5 && e.time[2] == ':' &&
                  std::isdigit(static_cast<unsigned char>(e.time[0])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[1])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[3])) &&
                  std::isdigit(static_cast<unsigned char>(e.time[4]));
      // "23:55" passes with 23 and 55. "24:00" fails on the hour, and "08:07" fails because 7 % 5
      // is 2. Minutes in steps of five are what ImportSchedule can find in the minute list.
      if (!hhmm || std::stoi(e.time.substr(0, 2)) > 23 || std::stoi(e.time.substr(3)) > 55 ||
          std::stoi(e.time.substr(3)) % 5 != 0)
        return Fail(path + ".time", "expected HH:MM, a minute that ends in 0 or 5");
      // Whole entries are compared, so the same time on two different days is accepted.
      if (std::find(d.times.begin(), d.times.end(), e) != d.times.end())
        return Fail(path, "this time is given twice");
      d.times.push_back(std::move(e));
    }
    return true;
  }

  // Reads the list of addresses and their recipients. An address may occur once in the list, and a
  // recipient once under its address.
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
          !Texts(j[i]["recipients"], path + ".recipients", e.recipients) ||
          !Flag(j[i]["mailing_list"], path + ".mailing_list", list) ||
          !Flag(j[i]["incoming_internet_mail"], path + ".incoming_internet_mail", inbound) ||
          !Flag(j[i]["local_mail"], path + ".local_mail", local))
        return false;
      // Starts anew for each address, so one recipient may stand under several addresses.
      std::unordered_set<std::string> copies;
      for (size_t k = 0; k < e.recipients.size(); ++k)
        if (!Once(copies, e.recipients[k], path + ".recipients[" + std::to_string(k) + "]"))
          return false;
      e.mailing_list = list;
      e.apply_inbound = inbound;
      e.apply_local = local;
      d.autocc.push_back(std::move(e));
    }
    return true;
  }

  // Reads the list under "pop" and the one set of values under "outbound". Both must be present,
  // since ImportConnectors enters the whole page.
  bool ConnectorsOf(const Json& j, Document& d) {
    if (!Object(j, "connectors", {"pop", "outbound"}) ||
        !Required(j, "connectors", {"pop", "outbound"}))
      return false;
    const Json& pop = j["pop"];
    if (!pop.is_array()) return Fail("connectors.pop", "expected an array");
    // Hence a plain set of the names as spelled, where the other lists use Once with its folded
    // names.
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
      // The two results are equal when both keys are there and also when neither is, so this one
      // test asks for exactly one of them.
      if (e.contains("password") == e.contains("password_stored"))
        return Fail(path, "give either 'password' or 'password_stored'");
      DocConnector c;
      auto& r = c.record;
      std::int32_t kb = 0;
      if (!Name(e["host"], path + ".host", r.name) ||
          !Flag(e["enabled"], path + ".enabled", r.enabled) ||
          !Text(e["user_name"], path + ".user_name", r.userName) ||
          !Flag(e["delete_after_download"], path + ".delete_after_download",
                r.deleteAfterDownload) ||
          !Flag(e["use_last"], path + ".use_last", r.useLast) ||
          !Flag(e["enforce_max"], path + ".enforce_max", r.enforceMax) ||
          !Number(e["max_message_kb"], path + ".max_message_kb", kb) ||
          !Named(e["directive"], path + ".directive", kDirectiveNames, r.directive) ||
          !Text(e["local_mailbox"], path + ".local_mailbox", r.localBox) ||
          !Text(e["forward_to"], path + ".forward_to", r.remote))
        return false;
      r.maxMessageKb = kb;
      // Picks the key to read next as well as the way the password is entered later.
      c.plain_password = e.contains("password");
      if (!Text(e[c.plain_password ? "password" : "password_stored"],
                path + (c.plain_password ? ".password" : ".password_stored"), r.password))
        return false;
      // Set to match the kind of password given, so that a record with a stored password can
      // compare equal to the one held by the page.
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
    // Timeout, size and the two requeue values are texts here, not numbers, because the settings
    // hold them as texts: a document writes "30", and a bare 30 is refused with "expected a text".
    return Object(o, "connectors.outbound", kOut) && Required(o, "connectors.outbound", kOut) &&
           Flag(o["pre_ping"], "connectors.outbound.pre_ping", s.prePing) &&
           Text(o["pre_ping_timeout"], "connectors.outbound.pre_ping_timeout", s.prePingTimeout) &&
           Flag(o["define_pre_ping_host"], "connectors.outbound.define_pre_ping_host",
                s.definePrePingHost) &&
           Text(o["pre_ping_host"], "connectors.outbound.pre_ping_host", s.prePingHost) &&
           Flag(o["enforce_max_out"], "connectors.outbound.enforce_max_out", s.enforceMaxOut) &&
           Text(o["max_out_kb"], "connectors.outbound.max_out_kb", s.maxOutKb) &&
           Text(o["requeue_interval"], "connectors.outbound.requeue_interval", s.requeueInterval) &&
           Text(o["requeue_frequency"], "connectors.outbound.requeue_frequency",
                s.requeueFrequency) &&
           Named(o["destination"], "connectors.outbound.destination", kDestinationNames,
                 s.destination) &&
           Text(o["destination_host"], "connectors.outbound.destination_host", s.destHost);
  }

  // Reads the responders with every key required. Optional texts are given as "" and a responder
  // without attachments gives [].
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
          !Text(j[i]["subscribe_list"], path + ".subscribe_list", r.subscribe) ||
          !Text(j[i]["unsubscribe_list"], path + ".unsubscribe_list", r.unsubscribe) ||
          !Texts(j[i]["attachments"], path + ".attachments", r.attachments))
        return false;
      // The page leaves a list name longer than this as it was, without a message.
      for (const char* key : {"subscribe_list", "unsubscribe_list"})
        if ((key[0] == 's' ? r.subscribe : r.unsubscribe).size() > Responders::kShortLimit)
          return Fail(path + "." + key, "may be up to 255 characters in length");
      // Attachment paths are compared without regard to case within one responder; another
      // responder may use the same path.
      std::unordered_set<std::string> paths;
      for (size_t k = 0; k < r.attachments.size(); ++k)
        if (!Once(paths, r.attachments[k], path + ".attachments[" + std::to_string(k) + "]"))
          return false;
      d.responders.push_back(std::move(r));
    }
    return true;
  }

  // Reads the whole document into d and stops at the first fault. On false d may be filled in part
  // and must be dropped, as ImportDocument does.
  bool Read(const Json& j, Document& d) {
    if (!Object(j, "document",
                {"format", "version", "settings", "users", "aliases", "autocc", "responders",
                 "parsing_rules", "connectors", "domains", "schedule", "replacement_rules"}))
      return false;
    // Format and version are checked ahead of the sections, so a document of another kind is
    // refused for what it is and not for some detail further down. Both keys are required, while
    // each section may be missing.
    if (!j.contains("format") || j["format"] != kDocumentFormat)
      return Fail("format", std::string("expected \"") + kDocumentFormat + "\"");
    if (!j.contains("version") || !j["version"].is_number_integer() ||
        j["version"].get<int>() != kDocumentVersion)
      return Fail("version", "expected " + std::to_string(kDocumentVersion));
    if (j.contains("settings")) {
      d.has_settings = true;
      const Json& s = j["settings"];
      if (!s.is_object()) return Fail("settings", "expected an object");
      for (const auto& [key, value] : s.items()) {
        std::string path = "settings." + key;
        // An empty result means that the key is not a known option. It is looked up here so that a
        // wrong key is found before ImportSettings changes a page.
        if (OptionKeyName(key).empty()) return Fail(path, "unknown key '" + key + "'");
        std::string text;
        if (!Text(value, path, text)) return false;
        d.settings.emplace_back(key, text);
      }
    }
    if (j.contains("users")) {
      d.has_users = true;
      const Json& users = j["users"];
      if (!users.is_array()) return Fail("users", "expected an array");
      std::unordered_set<std::string> seen;
      for (size_t i = 0; i < users.size(); ++i) {
        DocAccount a;
        if (!Account(users[i], "users[" + std::to_string(i) + "]", a)) return false;
        // Logins that differ only in case count as one account, because ImportUsers matches them
        // to the site's accounts by the folded name.
        if (!seen.insert(Lower(a.login)).second)
          return Fail(a.path + ".login", "an account named " + a.login + " is given twice");
        d.users.push_back(std::move(a));
      }
    }
    if (j.contains("aliases")) {
      d.has_aliases = true;
      const Json& aliases = j["aliases"];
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
        // The alias must be free of white space at both ends; for the address only an empty text
        // is refused.
        if (a.alias.empty() || tovik::StripWhiteSpace(a.alias) != a.alias)
          return Fail(a.path + ".alias", "must not be empty or begin or end with white space");
        if (a.address.empty()) return Fail(a.path + ".address", "must not be empty");
        if (!seen.insert(Lower(a.alias)).second)
          return Fail(a.path + ".alias", "the alias " + a.alias + " is given twice");
        d.aliases.push_back(std::move(a));
      }
    }
    // The other parts: each read when the document names it.
    struct Part {
      const char* key;
      bool Document::*named;
      bool (Reader::*read)(const Json&, Document&);
    };
    // A further section needs a row here, its key in the list at the top of Read, a flag in
    // Document and a step in ImportDocument. The rows are read in this order, whatever the order
    // in the document, which decides the fault that is reported first.
    const Part parts[] = {{"parsing_rules", &Document::has_parsing, &Reader::Parsing},
                          {"replacement_rules", &Document::has_replacement, &Reader::Replacements},
                          {"domains", &Document::has_domains, &Reader::DomainLists},
                          {"schedule", &Document::has_schedule, &Reader::ScheduleOf},
                          {"autocc", &Document::has_autocc, &Reader::AutoCcOf},
                          {"connectors", &Document::has_connectors, &Reader::ConnectorsOf},
                          {"responders", &Document::has_responders, &Reader::RespondersOf}};
    for (const Part& part : parts) {
      if (!j.contains(part.key)) continue;
      // Set even when the section turns out empty, since an empty section is a request to clear
      // the page.
      d.*part.named = true;
      if (!(this->*part.read)(j[part.key], d)) return false;
    }
    return true;
  }
};

// The page kept its file at set-up (it was read only in part) and says so in its state.
bool FileKept(const tovik::AdminPage& page) {
  // The page is asked through its state texts: "kept" with the value "1", or "file" with a value
  // that begins with "cut short". rfind with position 0 tests the beginning only. A change of
  // these texts in a page would have to be followed here.
  for (const auto& [key, value] : page.DumpState())
    if ((key == "kept" && value == "1") || (key == "file" && value.rfind("cut short", 0) == 0))
      return true;
  return false;
}

// Rewriting such a file from the records in hand would lose the part that was not read. The
// callers ask before they compare or touch the page, so even a document equal to what was read is
// refused.
bool RefuseKept(SiteEdit& s, const tovik::AdminPage& page, const std::string& part) {
  return s.Refuse(part, page.Caption() + ": its file was not read whole, so it is not rewritten");
}

// Selects every row of a list and presses its Remove button.
void RemoveAllRows(ui::Dialog& page, int list_id, int remove_id) {
  auto& list = page.List(list_id);
  if (list.RowCount() == 0) return;
  // One selection of all rows, for example 0, 1 and 2 for three rows, followed by one Remove;
  // removing row by row would shift the numbers of the rows that follow. An empty list has
  // returned above without a click.
  std::vector<int> all(static_cast<size_t>(list.RowCount()));
  for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
  page.UserSelectRows(list_id, all);
  page.UserClick(remove_id);
}

// A click turns a check box over, so it is sent only when the state differs; a second call with
// the same value does nothing. Radio buttons are clicked directly instead, as a click on one
// always means that choice.
void SetCheck(ui::Dialog& page, int id, bool on) {
  if ((page.IsDlgButtonChecked(id) != 0) != on) page.UserClick(id);
}

// Callers take this count before and after an action, and a higher count means that the page has
// objected. The cast requires the sheet to run on a ScriptedUi.
size_t MessagesShown(SiteEdit& s) {
  return static_cast<ui::ScriptedUi&>(s.sheet().ui()).messages().size();
}

// Applies the settings one after another and stops at the first one refused. Those before it have
// by then been set on their pages.
bool ImportSettings(SiteEdit& s, const Document& d) {
  for (const auto& [key, value] : d.settings) {
    const std::string path = "settings." + key;
    size_t shown = MessagesShown(s);
    // The value's check runs at once, so that a refusal names the value.
    bool ok = SetOption(s, key, value, path) && s.sheet().ActivePage()->OnKillActive();
    // A message counts as a refusal even when both calls returned true. The path is printed here
    // only when a message was shown.
    if (!ok || MessagesShown(s) != shown) {
      if (MessagesShown(s) != shown) std::cerr << "import: refused at " << path << "\n";
      return false;
    }
  }
  return true;
}

// Brings the account list to that of the document by editing it in place: accounts not named are
// removed, those found are updated and the others added. Existing accounts are not removed and
// entered again, so fields the document leaves out are not typed over here.
bool ImportUsers(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Accounts>();
  if (!page.writable())
    return s.Refuse("users", "USERS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  // A copy, since the page's own list changes below and the comparison at the end needs the state
  // from before.
  const std::vector<tovik::UserAccount> before = page.accounts();

  // Accounts the document does not hold are removed in one Remove.
  std::unordered_set<std::string> wanted;
  // Folded on both sides, so an account named "Anna" on the site is kept for a document that says
  // "anna".
  for (const auto& a : d.users) wanted.insert(Lower(a.login));
  std::vector<int> gone;
  for (size_t i = 0; i < before.size(); ++i)
    if (!wanted.count(Lower(before[i].login_name))) gone.push_back(static_cast<int>(i));
  // The numbers come from the list as it stood at the start, so the rows are removed before an
  // account is added. Positions in accounts() serve as row numbers of the list.
  if (!gone.empty()) {
    page.UserSelectRows(Accounts::kIdList, gone);
    page.UserClick(Accounts::kIdRemove);
  }

  // In list order, so that every new account is added at the end of the list.
  std::vector<const DocAccount*> order;
  order.reserve(d.users.size());
  for (const auto& a : d.users) order.push_back(&a);
  std::stable_sort(order.begin(), order.end(), [](const DocAccount* x, const DocAccount* y) {
    return tovik::LoginNameLess(x->login, y->login);
  });
  for (const DocAccount* a : order) {
    // Looked up again for each account, because rows move as accounts are added; a negative result
    // means that there is no such account yet.
    int row = FindAccountRow(page, a->login);
    if (row >= 0) {
      ClickAccountRow(page, row);
    } else {
      page.UserTypeText(Accounts::kIdLoginName, a->login);
      page.UserClick(Accounts::kIdAdd);
    }
    // Both branches lead here with the account picked, either clicked or just added, and the typed
    // fields take effect with Set.
    TypeAccountFields(page, a->fields);
    page.UserClick(Accounts::kIdSet);
    // Comes after Set and goes by the login, not through the password field, because this text is
    // already encoded.
    if (a->stored_password) page.SetStoredPassword(a->login, *a->stored_password);
  }
  // Accounts have been clicked and set even if nothing differs, so the lists are compared to
  // decide whether the page counts as changed.
  if (page.accounts() != before) s.Changed(page);
  return true;
}

// Replaces the whole list unless it is already equal. The address goes in as a second step,
// because Add takes the alias alone.
bool ImportAliases(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Aliases>();
  if (!page.writable())
    return s.Refuse("aliases", "ALIAS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  std::vector<tovik::AliasEntry> wanted;
  for (const auto& a : d.aliases) wanted.push_back({a.alias, a.address});
  // The order counts too: the same aliases in another order are entered anew. When equal, the
  // function returns without reporting a change.
  if (page.Entries() == wanted) return true;
  auto& list = page.List(Aliases::kIdList);
  if (list.RowCount() > 0) {
    std::vector<int> all(static_cast<size_t>(list.RowCount()));
    for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
    page.UserSelectRows(Aliases::kIdList, all);
    page.UserClick(Aliases::kIdRemove);
  }
  for (const auto& a : d.aliases) {
    page.UserTypeText(Aliases::kIdNewAlias, a.alias);
    page.UserClick(Aliases::kIdAdd);
    page.UserTypeText(Aliases::kIdName, a.address);
    page.UserClick(Aliases::kIdSet);
  }
  s.Changed(page);
  return true;
}

// A message shown by the page while one value was typed in is a refusal of that value.
bool Watched(SiteEdit& s, const std::string& path, const std::function<void()>& clicks) {
  // Compares counts instead of clearing the messages, so what earlier steps have shown stays
  // there. On false the path tells which value of the document was being entered.
  size_t shown = MessagesShown(s);
  clicks();
  if (MessagesShown(s) == shown) return true;
  std::cerr << "import: refused at " << path << "\n";
  return false;
}

bool ImportParsing(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Parser>();
  if (FileKept(page)) return RefuseKept(s, page, "parsing_rules");
  // Rule order is part of the comparison, so moving a rule counts as a change. If both lists
  // agree, the page is not even shown.
  if (page.Rules(Parser::kIdDestinationList) == d.destination_rules &&
      page.Rules(Parser::kIdSourceList) == d.source_rules)
    return true;
  if (!s.Show(page)) return false;
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {Parser::kItemTo, &d.destination_rules}, {Parser::kItemFrom, &d.source_rules}};
  // The two lists share one edit field, one Add and one Remove button, so the kind is selected
  // first and then one list is emptied and filled before the other.
  for (const auto& [kind, rules] : lists) {
    page.UserSelectEntry(Parser::kIdRuleKind, page.FindStringExact(Parser::kIdRuleKind, kind));
    // Made a std::string so that the texts are compared; two const char* would compare their
    // addresses.
    int list_id =
        kind == std::string(Parser::kItemTo) ? Parser::kIdDestinationList : Parser::kIdSourceList;
    RemoveAllRows(page, list_id, Parser::kIdRemove);
    for (const auto& rule : *rules) {
      page.UserTypeText(Parser::kIdRule, rule);
      page.UserClick(Parser::kIdAdd);
    }
  }
  s.Changed(page);
  return true;
}

// Rules are entered in the order of the document after the old ones are removed. A refusal part
// way leaves the page with the rules entered so far and returns false without reporting a change.
bool ImportReplacement(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Replacement>();
  if (FileKept(page)) return RefuseKept(s, page, "replacement_rules");
  if (page.Rules() == d.replacement_rules) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, Replacement::kIdList, Replacement::kIdRemove);
  for (size_t i = 0; i < d.replacement_rules.size(); ++i) {
    const auto& r = d.replacement_rules[i];
    // Both texts of the rule are typed in one watched step, so a message caused by the replacement
    // is reported under the criteria as well.
    bool ok = Watched(s, "replacement_rules[" + std::to_string(i) + "].criteria", [&] {
      page.UserTypeText(Replacement::kIdCriteria, r.criteria);
      page.UserTypeText(Replacement::kIdReplacement, r.replacement);
      page.UserClick(Replacement::kIdAdd);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

bool ImportDomains(SiteEdit& s, const Document& d) {
  using P = Domains;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "domains");
  // One difference in either list is enough for both to be entered anew.
  if (page.HostedRecords() == d.hosted && page.RemoteRecords() == d.remote) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdHostedList, P::kIdHostedRemove);
  // Add creates the entry from the name alone; the choices that follow are then made and taken
  // over with Set. SetCheck reads the box after Add, so it works from what the page shows for the
  // new entry.
  for (const auto& r : d.hosted) {
    page.UserTypeText(P::kIdHostedAddName, r.name);
    page.UserClick(P::kIdHostedAdd);
    SetCheck(page, P::kIdHostedEnabled, r.enabled);
    page.UserClick(r.unknownToPostMaster ? P::kIdHostedToPostMaster : P::kIdHostedDiscard);
    page.UserClick(P::kIdHostedSet);
  }
  RemoveAllRows(page, P::kIdRemoteList, P::kIdRemoteRemove);
  // The same steps as for hosted domains, with the destination and the address to forward to typed
  // before Set.
  for (const auto& r : d.remote) {
    page.UserTypeText(P::kIdRemoteAddName, r.name);
    page.UserClick(P::kIdRemoteAdd);
    SetCheck(page, P::kIdRemoteEnabled, r.enabled);
    page.UserTypeText(P::kIdRemoteDestination, r.destination);
    SetCheck(page, P::kIdRemoteLookup, r.localLookup);
    page.UserClick(r.unknownForward ? P::kIdRemoteForward : P::kIdRemoteDiscard);
    page.UserTypeText(P::kIdRemoteRecipient, r.recipient);
    page.UserClick(P::kIdRemoteSet);
  }
  s.Changed(page);
  return true;
}

// Enters the timers first and the weekly times after them, so a refused timer leaves the list of
// times untouched.
bool ImportSchedule(SiteEdit& s, const Document& d) {
  using P = Schedule;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "schedule");
  if (SameTimers(page.Timers(), d.timers) && page.Entries() == d.times) return true;
  if (!s.Show(page)) return false;
  const auto& t = d.timers;
  bool ok = Watched(s, "schedule", [&] {
    page.UserTypeText(P::kIdProcessLocal, std::to_string(t.processLocal));
    // The enum value picks the button from the parallel array: Named gave "scheduled" the value 1,
    // so the second id is clicked.
    page.UserClick(kInboundIds[static_cast<int>(t.inboundPOPProcessing)]);
    page.UserTypeText(P::kIdProcessRemote, std::to_string(t.processRemote));
    SetCheck(page, P::kIdPopWithSmtp, t.popWithSMTPConnect);
    page.UserClick(kOutboundIds[static_cast<int>(t.outboundSMTPProcessing)]);
    page.UserTypeText(P::kIdMaxWaitingMail, std::to_string(t.maxWaitingMail));
    page.UserTypeText(P::kIdMaxMailAge, std::to_string(t.maxMailAge));
    // Runs the page's check of the typed values inside the watched step, so that its message is
    // counted as a refusal. As all timers share this one step, the message names "schedule" and
    // not the single value.
    page.OnKillActive();
  });
  if (!ok) return false;
  RemoveAllRows(page, P::kIdList, P::kIdRemove);
  for (const auto& e : d.times) {
    // All seven boxes are set for each entry, which also clears the day of the entry before;
    // otherwise Add would see two days. The ids of the boxes must follow one another in the order
    // of kDayNames.
    for (int i = 0; i < 7; ++i)
      SetCheck(page, P::kIdMonday + i, tovik::kDayNames[static_cast<size_t>(i)] == e.day);
    // Hours and minutes come from two lists with their own spelling: "14:35" selects "14:00" in
    // the hour list and "00:35" in the minute list.
    page.UserSelectEntry(P::kIdHour, page.FindStringExact(P::kIdHour, e.time.substr(0, 2) + ":00"));
    page.UserSelectEntry(P::kIdMinute,
                         page.FindStringExact(P::kIdMinute, "00:" + e.time.substr(3)));
    page.UserClick(P::kIdAdd);
  }
  s.Changed(page);
  return true;
}

// Replaces the list of addresses unless it is equal. Recipients are added after their address,
// since the page adds a copy to the address being edited.
bool ImportAutoCc(SiteEdit& s, const Document& d) {
  using P = AutoCc;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "autocc");
  if (page.entries() == d.autocc) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdAddressList, P::kIdRemove);
  for (const auto& e : d.autocc) {
    page.UserTypeText(P::kIdNewAddress, e.address);
    page.UserClick(P::kIdAdd);
    for (const auto& r : e.recipients) {
      page.UserTypeText(P::kIdNewCopy, r);
      page.UserClick(P::kIdAddCopy);
    }
    // The three boxes are brought to the entry's values and taken over by the Set that follows.
    SetCheck(page, P::kIdMailingList, e.mailing_list);
    SetCheck(page, P::kIdApplyInbound, e.apply_inbound);
    SetCheck(page, P::kIdApplyLocal, e.apply_local);
    page.UserClick(P::kIdSet);
  }
  s.Changed(page);
  return true;
}

// Compares the connectors and the outbound values with the page, and if something differs enters
// the entire page: first each connector, then the outbound fields.
bool ImportConnectors(SiteEdit& s, const Document& d) {
  using P = Connect;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "connectors");
  std::vector<tovik::PopConnectorRecord> wanted;
  bool any_plain = false;
  for (const auto& c : d.connectors) {
    wanted.push_back(c.record);
    any_plain |= c.plain_password;
  }
  // A plain password rules out the shortcut, because its record is marked as not encoded and says
  // nothing about whether the stored one matches. Such a document therefore rewrites the page at
  // each import.
  if (!any_plain && page.Connectors() == wanted && SameOutbound(page.Settings(), d.outbound))
    return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdPopList, P::kIdRemove);
  for (const auto& c : d.connectors) {
    const auto& r = c.record;
    page.UserTypeText(P::kIdPopHost, r.name);
    page.UserClick(P::kIdAdd);
    SetCheck(page, P::kIdEnabled, r.enabled);
    page.UserTypeText(P::kIdUserName, r.userName);
    // Without a plain password the field is left alone; typing an encoded text here would have it
    // encoded once more.
    if (c.plain_password) page.UserTypeText(P::kIdPassword, r.password);
    SetCheck(page, P::kIdEnforceMax, r.enforceMax);
    page.UserTypeText(P::kIdMaxMessage, std::to_string(r.maxMessageKb));
    SetCheck(page, P::kIdDelete, r.deleteAfterDownload);
    SetCheck(page, P::kIdUseLast, r.useLast);
    page.UserClick(kDirectiveIds[static_cast<int>(r.directive)]);
    page.UserTypeText(P::kIdLocalBox, r.localBox);
    page.UserTypeText(P::kIdRemote, r.remote);
    page.UserClick(P::kIdSet);
    // After Set, and found by the host name, which Reader has made sure is unique among the
    // connectors.
    if (!c.plain_password) page.SetStoredPassword(r.name, r.password);
  }
  const auto& o = d.outbound;
  // These fields belong to the page as a whole and not to a connector, so they are typed once,
  // after the loop, and no Set button is pressed for them.
  SetCheck(page, P::kIdPrePing, o.prePing);
  page.UserTypeText(P::kIdPrePingTimeout, o.prePingTimeout);
  SetCheck(page, P::kIdDefinePrePingHost, o.definePrePingHost);
  page.UserTypeText(P::kIdPrePingHost, o.prePingHost);
  SetCheck(page, P::kIdEnforceMaxOut, o.enforceMaxOut);
  page.UserTypeText(P::kIdMaxOutKb, o.maxOutKb);
  page.UserTypeText(P::kIdRequeueInterval, o.requeueInterval);
  page.UserTypeText(P::kIdRequeueFrequency, o.requeueFrequency);
  page.UserClick(o.destination == tovik::OutboundDestination::Routed ? P::kIdRouted : P::kIdDirect);
  page.UserTypeText(P::kIdDestHost, o.destHost);
  s.Changed(page);
  return true;
}

// Enters each responder in three steps: the address with Add, its texts with Set, then the two
// list names with a button of their own, followed by the attachments. The first refused step ends
// the import of the section.
bool ImportResponders(SiteEdit& s, const Document& d) {
  using P = Responders;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "responders");
  if (page.Responders() == d.responders) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdResponderList, P::kIdRemove);
  for (size_t i = 0; i < d.responders.size(); ++i) {
    const auto& r = d.responders[i];
    const std::string path = "responders[" + std::to_string(i) + "]";
    page.UserTypeText(P::kIdAddress, r.address);
    page.UserClick(P::kIdAdd);
    // Set belongs inside the watched step, so that a message it brings up is counted against this
    // responder.
    bool ok = Watched(s, path, [&] {
      page.UserTypeText(P::kIdSubject, r.subject);
      page.UserTypeText(P::kIdMessageFile, r.messagePath);
      page.UserTypeText(P::kIdReplyAddress, r.replyTo);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
    // Not watched, because the page would not show a message for a name that is too long;
    // Reader::RespondersOf has already checked the length.
    page.UserTypeText(P::kIdSubscribe, r.subscribe);
    page.UserTypeText(P::kIdUnsubscribe, r.unsubscribe);
    page.UserClick(P::kIdSetLists);
    for (size_t k = 0; k < r.attachments.size(); ++k) {
      // Each attachment is watched by itself, so a refusal names its element, as in
      // "responders[0].attachments[2]".
      bool added = Watched(s, path + ".attachments[" + std::to_string(k) + "]", [&] {
        page.UserTypeText(P::kIdAttachmentPath, r.attachments[k]);
        page.UserClick(P::kIdAttachmentAdd);
      });
      if (!added) return false;
    }
  }
  s.Changed(page);
  return true;
}

Json TextList(const std::vector<std::string>& texts) {
  // Starts as an array so that an empty list is written as []. A default Json would be null, which
  // Reader::Texts refuses.
  Json out = Json::array();
  for (const auto& t : texts) out.push_back(BytesToJsonText(t));
  return out;
}

}  // namespace

// Builds the document from the records the pages hold, under the keys that Reader asks for; a key
// changed here has to be changed there too. Bytes go through BytesToJsonText, the counterpart of
// the conversion in Reader::Text. ordered_json writes the keys in the order in which they are
// added.
Json ExportDocument(SiteEdit& s) {
  Json doc;
  doc["format"] = kDocumentFormat;
  doc["version"] = kDocumentVersion;
  Json settings = Json::object();
  for (const auto& [key, value] : OptionValues(s, true)) settings[key] = BytesToJsonText(value);
  doc["settings"] = settings;
  Json users = Json::array();
  for (const auto& a : s.Page<Accounts>().accounts()) {
    // A password not yet encoded is encoded here with its login name, so AccountJson is handed the
    // stored form for each account and never has to deal with a plain one.
    const std::string stored =
        a.password_encoded ? a.password : tovik::EncodeAccountPassword(a.login_name, a.password);
    users.push_back(AccountJson(a, &stored));
  }
  doc["users"] = std::move(users);
  Json aliases = Json::array();
  for (const auto& e : s.Page<Aliases>().Entries())
    aliases.push_back({{"alias", BytesToJsonText(e.alias)}, {"address", BytesToJsonText(e.name)}});
  doc["aliases"] = std::move(aliases);
  Json autocc = Json::array();
  for (const auto& e : s.Page<AutoCc>().entries())
    autocc.push_back({{"address", BytesToJsonText(e.address)},
                      {"recipients", TextList(e.recipients)},
                      {"mailing_list", e.mailing_list},
                      {"incoming_internet_mail", e.apply_inbound},
                      {"local_mail", e.apply_local}});
  doc["autocc"] = std::move(autocc);
  Json responders = Json::array();
  for (const auto& r : s.Page<Responders>().Responders())
    responders.push_back({{"address", BytesToJsonText(r.address)},
                          {"subject", BytesToJsonText(r.subject)},
                          {"message_file", BytesToJsonText(r.messagePath)},
                          {"reply_to", BytesToJsonText(r.replyTo)},
                          {"subscribe_list", BytesToJsonText(r.subscribe)},
                          {"unsubscribe_list", BytesToJsonText(r.unsubscribe)},
                          {"attachments", TextList(r.attachments)}});
  doc["responders"] = std::move(responders);
  auto& parser = s.Page<Parser>();
  // An inner list of pairs that begin with a string becomes a JSON object, so this writes
  // "destination" and "source" as keys with an array each.
  doc["parsing_rules"] = {{"destination", TextList(parser.Rules(Parser::kIdDestinationList))},
                          {"source", TextList(parser.Rules(Parser::kIdSourceList))}};
  Json rules = Json::array();
  for (const auto& r : s.Page<Replacement>().Rules())
    rules.push_back({{"criteria", BytesToJsonText(r.criteria)},
                     {"replacement", BytesToJsonText(r.replacement)}});
  doc["replacement_rules"] = std::move(rules);
  auto& connect = s.Page<Connect>();
  Json pop = Json::array();
  // As with the accounts, a password that is not encoded is encoded on the way out, here with the
  // host name, and written as 'password_stored'. An import of the result can then compare it with
  // the page.
  for (const auto& r : connect.Connectors())
    pop.push_back(
        {{"host", BytesToJsonText(r.name)},
         {"enabled", r.enabled},
         {"user_name", BytesToJsonText(r.userName)},
         {"password_stored",
          BytesToJsonText(r.PasswordEncoded ? r.password
                                            : tovik::EncodePopPassword(r.name, r.password))},
         {"delete_after_download", r.deleteAfterDownload},
         {"use_last", r.useLast},
         {"enforce_max", r.enforceMax},
         {"max_message_kb", r.maxMessageKb},
         {"directive", kDirectiveNames[static_cast<int>(r.directive)]},
         {"local_mailbox", BytesToJsonText(r.localBox)},
         {"forward_to", BytesToJsonText(r.remote)}});
  const tovik::OutboundSettings o = connect.Settings();
  // The enum is written as its name through the same array that Named reads, so the value survives
  // the way out and back.
  doc["connectors"] = {{"pop", std::move(pop)},
                       {"outbound",
                        {{"pre_ping", o.prePing},
                         {"pre_ping_timeout", BytesToJsonText(o.prePingTimeout)},
                         {"define_pre_ping_host", o.definePrePingHost},
                         {"pre_ping_host", BytesToJsonText(o.prePingHost)},
                         {"enforce_max_out", o.enforceMaxOut},
                         {"max_out_kb", BytesToJsonText(o.maxOutKb)},
                         {"requeue_interval", BytesToJsonText(o.requeueInterval)},
                         {"requeue_frequency", BytesToJsonText(o.requeueFrequency)},
                         {"destination", kDestinationNames[static_cast<int>(o.destination)]},
                         {"destination_host", BytesToJsonText(o.destHost)}}}};
  auto& domains = s.Page<Domains>();
  // Both start as arrays, so a site without domains exports two empty lists, which DomainLists
  // accepts.
  Json hosted = Json::array(), remote = Json::array();
  for (const auto& r : domains.HostedRecords())
    hosted.push_back({{"name", BytesToJsonText(r.name)},
                      {"enabled", r.enabled},
                      {"unknown_recipients", r.unknownToPostMaster ? "postmaster" : "discard"}});
  for (const auto& r : domains.RemoteRecords())
    remote.push_back({{"name", BytesToJsonText(r.name)},
                      {"enabled", r.enabled},
                      {"destination", BytesToJsonText(r.destination)},
                      {"local_lookup", r.localLookup},
                      {"unknown_recipients", r.unknownForward ? "forward" : "discard"},
                      {"forward_to", BytesToJsonText(r.recipient)}});
  doc["domains"] = {{"hosted", std::move(hosted)}, {"remote", std::move(remote)}};
  auto& schedule = s.Page<Schedule>();
  const tovik::ScheduleTimers t = schedule.Timers();
  Json times = Json::array();
  for (const auto& e : schedule.Entries())
    times.push_back({{"day", BytesToJsonText(e.day)}, {"time", BytesToJsonText(e.time)}});
  doc["schedule"] = {{"process_local_every", t.processLocal},
                     {"inbound_pop", kInboundNames[static_cast<int>(t.inboundPOPProcessing)]},
                     {"process_remote_every", t.processRemote},
                     {"pop_with_smtp_connect", t.popWithSMTPConnect},
                     {"outbound_smtp", kOutboundNames[static_cast<int>(t.outboundSMTPProcessing)]},
                     {"max_waiting_mail", t.maxWaitingMail},
                     {"max_mail_age", t.maxMailAge},
                     {"times", std::move(times)}};
  // Page order: the replacement rules come after the schedule, as on the sheet.
  Json rules_last = std::move(doc["replacement_rules"]);
  // Assigning to a key that exists would keep its old place, so the key is taken out and added
  // again, which puts it at the end. The value has been moved aside before that.
  doc.erase("replacement_rules");
  doc["replacement_rules"] = std::move(rules_last);
  return doc;
}

// Applies the sections in a fixed order, settings first, whatever their order in the document; a
// section the document does not name is left alone. On false, the changes of the sections already
// applied remain on their pages.
bool ImportDocument(SiteEdit& s, const Json& j) {
  Document d;
  Reader reader;
  // The whole document is checked before the first page is touched, so a fault in its last section
  // leaves the pages as they were.
  if (!reader.Read(j, d)) return false;
  if (d.has_settings && !ImportSettings(s, d)) return false;
  if (d.has_users && !ImportUsers(s, d)) return false;
  if (d.has_aliases && !ImportAliases(s, d)) return false;
  if (d.has_parsing && !ImportParsing(s, d)) return false;
  if (d.has_replacement && !ImportReplacement(s, d)) return false;
  if (d.has_domains && !ImportDomains(s, d)) return false;
  if (d.has_schedule && !ImportSchedule(s, d)) return false;
  if (d.has_autocc && !ImportAutoCc(s, d)) return false;
  if (d.has_connectors && !ImportConnectors(s, d)) return false;
  if (d.has_responders && !ImportResponders(s, d)) return false;
  return true;
}

}  // namespace tovikctl
