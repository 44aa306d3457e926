// A configuration document checked whole and taken into the records the pages hold,
// before any page is driven: every value of the wrong kind, outside its range, of the
// wrong form, or given twice where the document allows it once is refused here, with
// its path. What only a page can judge (a setting's range, a rule's stars) is left to it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

struct DocAlias {
  std::string path;
  std::string alias, address;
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

// False, `fault` holding "path: reason", at the first value refused.
bool ReadDocument(const nlohmann::ordered_json& json, Document& document, std::string& fault);

// The mail store as the accounts file keeps it, folded for comparing: mailbox
// directories lie on a file system that ignores case.
std::string MailStoreKey(const std::string& mail_store);

}  // namespace tovik::script
