// A configuration document checked whole and taken into the records the pages hold,
// before any page is driven: every value of the wrong kind, outside its range, of the
// wrong form, or given twice where the document allows it once is refused here, with
// its path. What only a page can judge (a setting's range, a rule's stars) is left to it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "admin/accounts/alias_file.h"
#include "admin/accounts/autocc_file.h"
#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/replacement_rule.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/schedule_file.h"
#include "admin/script/account_fields.h"

namespace tovik::script {

inline constexpr const char* kDocumentFormat = "tovik-configuration";
inline constexpr int kDocumentVersion = 1;

// The names of the pages' choices in the document, in the order of their values.
inline constexpr const char* kDirectiveNames[] = {"header_scan", "mailbox", "forward"};
inline constexpr const char* kDestinationNames[] = {"direct", "routed"};
inline constexpr const char* kInboundNames[] = {"with_local", "scheduled", "polled"};
inline constexpr const char* kOutboundNames[] = {"scheduled", "messages_waiting", "message_age"};

// The document's account: the fields given, the password plain or stored.
struct DocAccount {
  std::string path;  // "users[3]"
  std::string login;
  AccountFields fields;
  std::optional<std::string> stored_password;
};

// A connector of the document: the record as the page would hold it, and whether its
// password came plain (then it is typed, and encoded at the save).
struct DocConnector {
  tovik::PopConnectorRecord record;
  bool plain_password = false;
};

struct Document {
  std::vector<std::pair<std::string, std::string>> settings;  // key, value
  bool has_settings = false, has_users = false, has_aliases = false, has_parsing = false,
       has_replacement = false, has_domains = false;
  std::vector<DocAccount> users;
  std::vector<tovik::AliasEntry> aliases;  // alias, address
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

// The checks of a document's values, each refusal recorded with its path; the parts
// read their objects with it (part_*.h).
class DocumentReader {
 public:
  const std::string& fault() const { return fault_; }
  // Records "path: why" and returns false.
  bool Fail(const std::string& path, const std::string& why);

  // A text of the files; `limit`: the most characters the page keeps of it.
  bool Text(const nlohmann::ordered_json& j, const std::string& path, std::string& out,
            size_t limit = SIZE_MAX);
  bool Flag(const nlohmann::ordered_json& j, const std::string& path, bool& out);
  bool Flag(const nlohmann::ordered_json& j, const std::string& path, std::optional<bool>& out);
  // An object holding no key but `keys`.
  bool Object(const nlohmann::ordered_json& j, const std::string& path,
              const std::vector<std::string>& keys);
  bool Required(const nlohmann::ordered_json& j, const std::string& path,
                const std::vector<std::string>& keys);
  // A whole number from `lowest` to `highest`.
  bool Number(const nlohmann::ordered_json& j, const std::string& path, std::int32_t& out,
              std::int64_t lowest = INT32_MIN, std::int64_t highest = INT32_MAX);
  // A text the page takes trimmed and not empty.
  bool Name(const nlohmann::ordered_json& j, const std::string& path, std::string& out,
            size_t limit = SIZE_MAX);
  // One of `names`, as its position: refused as "expected one of ...".
  bool Named(const nlohmann::ordered_json& j, const std::string& path,
             std::span<const char* const> names, int& out);
  // One of two names: refused as "expected "A" or "B"".
  bool Either(const nlohmann::ordered_json& j, const std::string& path,
              std::span<const char* const> names, int& out);
  // A text written as a whole number of its first characters: only an empty text
  // (written as 0) or a number that is written as it reads is taken.
  bool Count(const nlohmann::ordered_json& j, const std::string& path, std::string& out);
  // Names given twice (without regard to case) are refused.
  bool Once(std::unordered_set<std::string>& seen, const std::string& name,
            const std::string& path);
  // A list of names, none given twice (without regard to case).
  bool Names(const nlohmann::ordered_json& j, const std::string& path,
             std::vector<std::string>& out, size_t limit = SIZE_MAX);

 private:
  std::string fault_;
};

// The text folded for comparing without regard to case.
std::string FoldedText(std::string_view text);

// False, `fault` holding "path: reason", at the first value refused.
bool ReadDocument(const nlohmann::ordered_json& json, Document& document, std::string& fault);

// The mail store as the accounts file keeps it, folded for comparing: mailbox
// directories lie on a file system that ignores case.
std::string MailStoreKey(const std::string& mail_store);

}  // namespace tovik::script
