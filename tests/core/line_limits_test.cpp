// Every text field of every file, typed on its page at the longest the page takes: the
// file written reads back whole, with the entry and the entries after it; one character
// more is refused under "Input Error" (or cut to the field, where the page cuts).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_file.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_file.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parse_file.h"
#include "admin/accounts/parser_page.h"
#include "admin/accounts/password_encoding.h"
#include "admin/accounts/users_file.h"
#include "admin/core/global_settings.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/notify_page.h"
#include "admin/options/ports_page.h"
#include "admin/routing/connect_file.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replace_file.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/responders_page.h"
#include "tests/support/admin_fixture.h"

namespace {

using namespace tovik;
using Strings = std::vector<std::string>;
// Enters `value` into the field on its page, between entries of its own before and after.
using Drive = std::function<void(ui::PropertySheet&, const std::string& value)>;
// The field's values as the file's reader finds them, one per entry.
using Read = std::function<Strings(const std::string& bytes, bool& cut_short)>;

// Finds a page by its C++ type rather than by its tab position, so the drives below keep working
// when tabs are reordered. The sheet owns the page, and the reference is good only while the sheet
// is open.
template <class Page>
Page& Show(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* page = dynamic_cast<Page*>(&sheet.Page(i))) {
      // The page is made active before it is handed out, as a user has to open a tab before typing
      // on it.
      sheet.SetActivePage(i);
      return *page;
    }
  // A drive for a page that the sheet does not hold is a mistake in the table, not a failed limit,
  // so it stops the test instead of returning something to type into.
  throw std::logic_error("no such page");
}

// The text has to be in the field before the click, because the button acts on what the field
// holds at that moment.
void Type(ui::Dialog& page, int id, const std::string& text, int button) {
  page.UserTypeText(id, text);
  page.UserClick(button);
}

// --- the pages, driven as a user drives them -------------------------------------------

using Accounts = CPropPageAccounts;
void AddAccount(Accounts& p, const std::string& login) {
  Type(p, Accounts::kIdLoginName, login, Accounts::kIdAdd);
}

Drive AccountLogin() {
  return [](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Accounts>(s);
    // The literals are wrapped in std::string because a braced list in a range-for needs one
    // element type, and v is a std::string. The short logins around v show whether its neighbours
    // survive, above all zz, which is added after it.
    for (const std::string& login : {std::string("aa"), v, std::string("zz")}) AddAccount(p, login);
  };
}
// The middle account gets `value` in field `id`, then Set.
Drive AccountField(int id) {
  // The id is captured by value, since the lambda runs long after AccountField has returned.
  return [id](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Accounts>(s);
    AddAccount(p, "aa");
    AddAccount(p, "mm");
    // Set acts on the account just added, so this step must stay between the adding of mm and of
    // zz. Moved below zz, it would fill in the wrong entry.
    Type(p, id, v, Accounts::kIdSet);
    AddAccount(p, "zz");
  };
}
// A stored password is not typed by the user, so it is handed to the page directly. It is
// addressed by login name, which is why all three accounts can be added first.
Drive AccountStoredPassword() {
  return [](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Accounts>(s);
    for (const char* login : {"aa", "mm", "zz"}) AddAccount(p, login);
    p.SetStoredPassword("mm", v);
  };
}
// These settings belong to the page and not to an account, so no button follows the typing; the OK
// pressed later in Enter takes the text up.
Drive AccountSetting(int id) {
  return
      [id](ui::PropertySheet& s, const std::string& v) { Show<Accounts>(s).UserTypeText(id, v); };
}
Read Users(std::string UserAccount::*field) {
  return [field](const std::string& bytes, bool& cut_short) {
    ParsedUsers users = ParseUsersFile(bytes, nullptr);
    cut_short = users.cut_short;
    Strings out;
    for (const auto& a : users.accounts) out.push_back(a.*field);
    return out;
  };
}

using Alias = CPropPageAlias;
// An alias needs two steps: Add creates the entry, then Set gives it its name. Both texts are
// needed here because the two are limited separately.
void AddAlias(Alias& p, const std::string& alias, const std::string& name) {
  Type(p, Alias::kIdNewAlias, alias, Alias::kIdAdd);
  Type(p, Alias::kIdName, name, Alias::kIdSet);
}
Drive AliasEntries(bool long_alias) {
  return [long_alias](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Alias>(s);
    AddAlias(p, "a1", "n1");
    // The long text takes one side of the middle entry and a short one the other: with long_alias
    // it is v mapped to n2, without it a2 mapped to v.
    AddAlias(p, long_alias ? v : "a2", long_alias ? "n2" : v);
    AddAlias(p, "a3", "n3");
  };
}
// Returns one side of each entry, the alias or the name, whichever side AliasEntries made long.
Read Aliases(std::string AliasEntry::*field) {
  return [field](const std::string& bytes, bool& cut_short) {
    AliasList list = ParseAliasFile(bytes);
    cut_short = list.cut_short;
    Strings out;
    for (const auto& e : list.entries) out.push_back(e.*field);
    return out;
  };
}

using AutoCc = CPropPageAutoCC;
// Add creates the address entry and AddCopy then puts one recipient under it, so the address has
// to come first.
void AddAutoCc(AutoCc& p, const std::string& address, const std::string& copy) {
  Type(p, AutoCc::kIdNewAddress, address, AutoCc::kIdAdd);
  Type(p, AutoCc::kIdNewCopy, copy, AutoCc::kIdAddCopy);
}
// As with the aliases, one middle entry carries the long text, either as its address or as its
// single copy recipient; the other half stays short, so a refusal can come from one field alone.
Drive AutoCcEntries(bool long_address) {
  return [long_address](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<AutoCc>(s);
    AddAutoCc(p, "c1", "r1");
    AddAutoCc(p, long_address ? v : "c2", long_address ? "r2" : v);
    AddAutoCc(p, "c3", "r3");
  };
}
// With copies set, the recipients of all entries are joined into one flat list. The drive gives
// each entry a single recipient, so the list still has one item per entry, such as r1, the value
// and r3.
Read AutoCcAddresses(bool copies) {
  return [copies](const std::string& bytes, bool& cut_short) {
    AutoCcList list = ParseAutoCcFile(bytes);
    cut_short = list.cut_short;
    Strings out;
    for (const auto& e : list.entries) {
      if (!copies) out.push_back(e.address);
      if (copies) out.insert(out.end(), e.recipients.begin(), e.recipients.end());
    }
    return out;
  };
}

using Parser = CProgPageParser;
Drive ParsingRules(int list) {
  return [list](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Parser>(s);
    // The kind is chosen before any rule is added, so all three go into the same list. Entry 0 is
    // the To list, read back as destination, and entry 1 is the From list, read back as source.
    p.UserSelectEntry(Parser::kIdRuleKind, list);
    for (const std::string& rule : {std::string("A:"), v, std::string("Z:")})
      Type(p, Parser::kIdRule, rule, Parser::kIdAdd);
  };
}
// The bool has to agree with the number given to ParsingRules: false goes with 0 and true with 1.
// Crossed over, the reader would look at the list that was not filled.
Read Rules(bool source) {
  return [source](const std::string& bytes, bool& cut_short) {
    ParseRules rules = ParseParseFile(bytes);
    cut_short = rules.cut_short;
    return source ? rules.source : rules.destination;
  };
}

using Domain = CPropPageDomain;
Drive HostedName() {
  return [](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Domain>(s);
    // Unlike the remote domains below, a hosted domain has just its name to test, so adding is all
    // there is to do.
    for (const std::string& name : {std::string("h1"), v, std::string("h3")})
      Type(p, Domain::kIdHostedAddName, name, Domain::kIdHostedAdd);
  };
}
// Remote domains r1, the one with `value` (its name, or field `id` then Set), r3.
Drive RemoteDomain(int id) {
  return [id](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Domain>(s);
    Type(p, Domain::kIdRemoteAddName, "r1", Domain::kIdRemoteAdd);
    // An id of 0 stands for the name itself: the value is then added as the domain. With any other
    // id a short r2 is added first, and the next line types the value into that field and presses
    // Set.
    Type(p, Domain::kIdRemoteAddName, id ? "r2" : v, Domain::kIdRemoteAdd);
    if (id) Type(p, id, v, Domain::kIdRemoteSet);
    Type(p, Domain::kIdRemoteAddName, "r3", Domain::kIdRemoteAdd);
  };
}
// The field is used for remote domains only. For hosted ones it is never looked at, which is why
// the hosted row may pass nullptr for it.
Read Domains(bool hosted, std::string RemoteDomainRecord::*field) {
  return [hosted, field](const std::string& bytes, bool& cut_short) {
    DomainLists lists = ParseDomainFile(bytes);
    cut_short = lists.status.cut_short;
    Strings out;
    if (hosted)
      for (const auto& r : lists.hosted) out.push_back(r.name);
    else
      for (const auto& r : lists.remote) out.push_back(r.*field);
    return out;
  };
}

using Connect = CPropPageConnect;
// Connectors p1, the one with `value` (its host, or field `id` then Set), p3.
Drive Connector(int id) {
  return [id](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Connect>(s);
    Type(p, Connect::kIdPopHost, "p1", Connect::kIdAdd);
    // Works like RemoteDomain: with id 0 the value is the host being added, otherwise p2 is added
    // and the value is set on it before p3 follows.
    Type(p, Connect::kIdPopHost, id ? "p2" : v, Connect::kIdAdd);
    if (id) Type(p, id, v, Connect::kIdSet);
    Type(p, Connect::kIdPopHost, "p3", Connect::kIdAdd);
  };
}
// Goes straight to the page because the limit is on the password as stored, not on what is typed.
// The connector is named by its host, so p2 must exist before the call.
Drive ConnectorStoredPassword() {
  return [](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Connect>(s);
    for (const char* host : {"p1", "p2", "p3"}) Type(p, Connect::kIdPopHost, host, Connect::kIdAdd);
    p.SetStoredPassword("p2", v);
  };
}
// An outbound setting, and one connector written after it.
Drive Outbound(int id) {
  return [id](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Connect>(s);
    // The setting needs no button of its own. The connector added after it is there to be found by
    // OutboundSetting, which shows that the long settings line did not end the reading.
    p.UserTypeText(id, v);
    Type(p, Connect::kIdPopHost, "p1", Connect::kIdAdd);
  };
}
// Reads one field of each connector; for the rows that test something other than the host, the
// neighbours p1 and p3 come back as empty strings.
Read Connectors(std::string PopConnectorRecord::*field) {
  return [field](const std::string& bytes, bool& cut_short) {
    ConnectFile file = ParseConnectFile(bytes);
    cut_short = file.status.cut_short;
    Strings out;
    for (const auto& c : file.connectors) out.push_back(c.*field);
    return out;
  };
}
Read OutboundSetting(std::string OutboundSettings::*field) {
  return [field](const std::string& bytes, bool& cut_short) {
    ConnectFile file = ParseConnectFile(bytes);
    cut_short = file.status.cut_short;
    // The setting comes first and the connector names after it, so a whole file gives the value
    // and p1, which is what the rows list under others.
    Strings out{file.settings.*field};
    for (const auto& c : file.connectors) out.push_back(c.name);
    return out;
  };
}

using Replacement = CPropPageReplacement;
// `value` split into criteria and replacement: the two share one line.
Drive ReplacementRules() {
  return [](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Replacement>(s);
    auto add = [&](const std::string& criteria, const std::string& replacement) {
      p.UserTypeText(Replacement::kIdCriteria, criteria);
      Type(p, Replacement::kIdReplacement, replacement, Replacement::kIdAdd);
    };
    add("a", "b");
    // Halves of 1022 characters are 511 and 511, and of 1023 they are 511 and 512. Neither half is
    // long by itself, so a refusal here can come only from the two taken together.
    add(v.substr(0, v.size() / 2), v.substr(v.size() / 2));
    add("c", "d");
  };
}
Read ReplacementLines() {
  return [](const std::string& bytes, bool& cut_short) {
    ReplaceFile file = ParseReplaceFile(bytes);
    cut_short = file.status.cut_short;
    Strings out;
    // Joining the halves again undoes the split made by ReplacementRules, so the value can be
    // compared as one string; the neighbours a, b and c, d become ab and cd.
    for (const auto& r : file.rules) out.push_back(r.criteria + r.replacement);
    return out;
  };
}

using Responders = CPropPageResponders;
// Responders e1, the one with `value` (its address, or field `id` then `button`), e3.
Drive Responder(int id, int button) {
  return [id, button](ui::PropertySheet& s, const std::string& v) {
    auto& p = Show<Responders>(s);
    Type(p, Responders::kIdAddress, "e1", Responders::kIdAdd);
    Type(p, Responders::kIdAddress, id ? "e2" : v, Responders::kIdAdd);
    // The button differs by field: Set for the responder's own texts, and the attachment list's
    // Add for a path. With id 0 this step is skipped and the button given is not used.
    if (id) Type(p, id, v, button);
    Type(p, Responders::kIdAddress, "e3", Responders::kIdAdd);
  };
}
Read RespondersOf(std::string ResponderRecord::*field) {
  return [field](const std::string& bytes, bool& cut_short) {
    RespondFile file = ParseRespondFile(bytes, {});
    cut_short = file.status.cut_short;
    Strings out;
    for (const auto& r : file.responders) out.push_back(r.*field);
    return out;
  };
}
// Gives one string per responder, with an empty one where there is no attachment. Without that
// placeholder e1 and e3 would drop out of the list and it would not match the two blanks expected.
Read Attachments() {
  return [](const std::string& bytes, bool& cut_short) {
    RespondFile file = ParseRespondFile(bytes, {});
    cut_short = file.status.cut_short;
    Strings out;
    for (const auto& r : file.responders)
      out.push_back(r.attachments.empty() ? "" : r.attachments[0]);
    return out;
  };
}

// A setting on an option page; TOVIK.DAT's last line, LineWrapEnd, is 99 beforehand.
template <class Page>
Drive OptionText(int id) {
  // Page cannot be deduced from the arguments, so the rows name it, as in
  // OptionText<CPropPagePorts>. The text is taken up by OK.
  return [id](ui::PropertySheet& s, const std::string& v) { Show<Page>(s).UserTypeText(id, v); };
}
// Two member pointers lead to the text: the first picks the group inside GlobalSettings, the
// second the string inside that group. Group is deduced from both, so a field of another group
// does not compile.
template <class Group>
Read Setting(Group GlobalSettings::*group, std::string Group::*field) {
  return [group, field](const std::string& bytes, bool& cut_short) {
    GlobalSettings settings;
    ReadStatus status;
    ApplyGlobalSettings(settings, bytes, status);
    cut_short = status.cut_short;
    // LineWrapEnd stands in for the entries after the value. Getting 99 back shows that the
    // settings were read to the last line and that the sheet wrote this one unchanged.
    return Strings{settings.*group.*field, std::to_string(settings.printing.LineWrapEnd)};
  };
}

// --- the cases ---------------------------------------------------------------------------

struct Case {
  // The name inside Config, used both to find the file after the run and to label a failing row.
  const char* file;
  const char* field;
  size_t longest;       // the longest text the page takes
  const char* refusal;  // its message for one character more; null: the page cuts to `longest`
  // The drive and the read of a row must be about the same field, since the test compares what one
  // entered with what the other finds.
  Drive drive;
  Read read;
  Strings others;  // what the reader finds for the other entries
};

// A line must stay under 1024 characters, and what is written around the value counts too.
// PrimaryDomain= has 14 characters, which leaves 1009, and LogFile= has 8, which leaves 1015; both
// make 1023. Renaming a key in the file therefore changes its limit. The rows at 254 and 255 stay
// far below that line length, so there the limit comes from the field and not from the line.
std::vector<Case> Cases() {
  // Two empty strings, one for the entry before and one for the entry after, where the tested
  // field was left blank.
  const Strings kNone(2, "");
  return {
      {"USERS.DAT",
       "login name",
       504,
       "Your login name may be up to 504 characters in length",
       AccountLogin(),
       Users(&UserAccount::login_name),
       {"aa", "zz"}},
      {"USERS.DAT",
       "stored password",
       1008,
       "Your stored password may be up to 1008 characters in length",
       AccountStoredPassword(),
       Users(&UserAccount::password),
       {EncodeAccountPassword("aa", ""), EncodeAccountPassword("zz", "")}},
      {"USERS.DAT", "full name", 254, nullptr, AccountField(Accounts::kIdFullName),
       Users(&UserAccount::full_name), kNone},
      {"USERS.DAT",
       "mail store",
       254,
       nullptr,
       AccountField(Accounts::kIdMailStore),
       Users(&UserAccount::mailbox_directory),
       {"aa", "zz"}},
      {"USERS.DAT", "notify name", 255, nullptr, AccountField(Accounts::kIdNotifyName),
       Users(&UserAccount::notify_name), kNone},
      {"USERS.DAT", "forward address", 255, nullptr, AccountField(Accounts::kIdForwardTo),
       Users(&UserAccount::forward_address), kNone},
      {"USERS.DAT", "print queue", 255, nullptr, AccountField(Accounts::kIdPrintQueue),
       Users(&UserAccount::print_queue), kNone},
      {"TOVIK.DAT",
       "DefaultPassword",
       1007,
       "Your default password may be up to 1007 characters in length",
       AccountSetting(Accounts::kIdDefaultPassword),
       Setting(&GlobalSettings::accounts, &UserAccountSettings::DefaultPassword),
       {"99"}},
      {"TOVIK.DAT",
       "WelcomeFile",
       1011,
       "Your welcome message file name may be up to 1011 characters in length",
       AccountSetting(Accounts::kIdWelcomeFile),
       Setting(&GlobalSettings::accounts, &UserAccountSettings::WelcomeFile),
       {"99"}},
      {"ALIAS.DAT",
       "alias",
       1008,
       "Your alias may be up to 1008 characters in length",
       AliasEntries(true),
       Aliases(&AliasEntry::alias),
       {"a1", "a3"}},
      {"ALIAS.DAT",
       "mapped name",
       1011,
       "Your mapped name may be up to 1011 characters in length",
       AliasEntries(false),
       Aliases(&AliasEntry::name),
       {"n1", "n3"}},
      {"AUTOCC.DAT",
       "address",
       1006,
       "Your address may be up to 1006 characters in length",
       AutoCcEntries(true),
       AutoCcAddresses(false),
       {"c1", "c3"}},
      {"AUTOCC.DAT",
       "cc: address",
       1007,
       "Your cc: address may be up to 1007 characters in length",
       AutoCcEntries(false),
       AutoCcAddresses(true),
       {"r1", "r3"}},
      {"PARSE.DAT",
       "To rule",
       1020,
       "Your rule may be up to 1020 characters in length",
       ParsingRules(0),
       Rules(false),
       {"A:", "Z:"}},
      {"PARSE.DAT",
       "From rule",
       1018,
       "Your rule may be up to 1018 characters in length",
       ParsingRules(1),
       Rules(true),
       {"A:", "Z:"}},
      {"DOMAIN.DAT",
       "hosted domain",
       254,
       nullptr,
       HostedName(),
       Domains(true, nullptr),
       {"h1", "h3"}},
      {"DOMAIN.DAT",
       "remote domain",
       254,
       nullptr,
       RemoteDomain(0),
       Domains(false, &RemoteDomainRecord::name),
       {"r1", "r3"}},
      {"DOMAIN.DAT", "remote destination", 254, nullptr, RemoteDomain(Domain::kIdRemoteDestination),
       Domains(false, &RemoteDomainRecord::destination), kNone},
      {"DOMAIN.DAT", "remote forward address", 254, nullptr,
       RemoteDomain(Domain::kIdRemoteRecipient), Domains(false, &RemoteDomainRecord::recipient),
       kNone},
      {"CONNECT.DAT",
       "POP host",
       1009,
       "Your POP host may be up to 1009 characters in length",
       Connector(0),
       Connectors(&PopConnectorRecord::name),
       {"p1", "p3"}},
      {"CONNECT.DAT", "stored POP password", 1009,
       "Your stored POP password may be up to 1009 characters in length", ConnectorStoredPassword(),
       Connectors(&PopConnectorRecord::password), kNone},
      {"CONNECT.DAT", "user name", 254, nullptr, Connector(Connect::kIdUserName),
       Connectors(&PopConnectorRecord::userName), kNone},
      {"CONNECT.DAT", "local mailbox", 254, nullptr, Connector(Connect::kIdLocalBox),
       Connectors(&PopConnectorRecord::localBox), kNone},
      {"CONNECT.DAT", "forward address", 254, nullptr, Connector(Connect::kIdRemote),
       Connectors(&PopConnectorRecord::remote), kNone},
      {"CONNECT.DAT",
       "RequeueInterval",
       1007,
       "Your requeue interval may be up to 1007 characters in length",
       Outbound(Connect::kIdRequeueInterval),
       OutboundSetting(&OutboundSettings::requeueInterval),
       {"p1"}},
      {"CONNECT.DAT",
       "RequeueFrequency",
       1006,
       "Your number of tries may be up to 1006 characters in length",
       Outbound(Connect::kIdRequeueFrequency),
       OutboundSetting(&OutboundSettings::requeueFrequency),
       {"p1"}},
      {"CONNECT.DAT",
       "PrePingTimeout",
       1008,
       "Your 'Pre-Ping' pause may be up to 1008 characters in length",
       Outbound(Connect::kIdPrePingTimeout),
       OutboundSetting(&OutboundSettings::prePingTimeout),
       {"p1"}},
      {"CONNECT.DAT",
       "PrePingHost",
       1011,
       "Your 'Pre-Ping' host may be up to 1011 characters in length",
       Outbound(Connect::kIdPrePingHost),
       OutboundSetting(&OutboundSettings::prePingHost),
       {"p1"}},
      {"CONNECT.DAT",
       "DestHost",
       254,
       nullptr,
       Outbound(Connect::kIdDestHost),
       OutboundSetting(&OutboundSettings::destHost),
       {"p1"}},
      {"REPLACE.DAT",
       "criteria and replacement",
       1022,
       "Your criteria and replacement together may be up to 1022 characters in length",
       ReplacementRules(),
       ReplacementLines(),
       {"ab", "cd"}},
      {"RESPOND.DAT",
       "responder address",
       1000,
       "Your responder address may be up to 1000 characters in length",
       Responder(0, 0),
       RespondersOf(&ResponderRecord::address),
       {"e1", "e3"}},
      {"RESPOND.DAT", "subject", 255, "Your subject line may be up to 255 characters in length",
       Responder(Responders::kIdSubject, Responders::kIdSet),
       RespondersOf(&ResponderRecord::subject), kNone},
      {"RESPOND.DAT", "message file", 1000,
       "Your file path line may be up to 1000 characters in length",
       Responder(Responders::kIdMessageFile, Responders::kIdSet),
       RespondersOf(&ResponderRecord::messagePath), kNone},
      {"RESPOND.DAT", "reply address", 255,
       "Your reply address may be up to 255 characters in length",
       Responder(Responders::kIdReplyAddress, Responders::kIdSet),
       RespondersOf(&ResponderRecord::replyTo), kNone},
      {"RESPOND.DAT", "attachment", 1000, "Your file path may be up to 1000 characters in length",
       Responder(Responders::kIdAttachmentPath, Responders::kIdAttachmentAdd), Attachments(),
       kNone},
      {"TOVIK.DAT",
       "PrimaryDomain",
       1009,
       "Your primary domain may be up to 1009 characters in length",
       OptionText<CPropPageGeneral>(CPropPageGeneral::kIdPrimaryDomain),
       Setting(&GlobalSettings::general, &GeneralSettings::PrimaryDomain),
       {"99"}},
      {"TOVIK.DAT",
       "RemotePostMasterName",
       1002,
       "Your PostMaster e-mail address may be up to 1002 characters in length",
       OptionText<CPropPageGeneral>(CPropPageGeneral::kIdPostMasterAddress),
       Setting(&GlobalSettings::general, &GeneralSettings::RemotePostMasterName),
       {"99"}},
      {"TOVIK.DAT",
       "LogFile",
       1015,
       "Your log file name may be up to 1015 characters in length",
       OptionText<CPropPageLogging>(CPropPageLogging::kIdLogFile),
       Setting(&GlobalSettings::logging, &LoggingSettings::LogFile),
       {"99"}},
      {"TOVIK.DAT",
       "IP_Address",
       1012,
       "Your IP address may be up to 1012 characters in length",
       OptionText<CPropPagePorts>(CPropPagePorts::kIdAddress),
       Setting(&GlobalSettings::ports, &PortSettings::IP_Address),
       {"99"}},
      {"TOVIK.DAT",
       "HostDomainMessage",
       1005,
       "Your hosted domain notification message may be up to 1005 characters in length",
       OptionText<CPropPageNotify>(CPropPageNotify::kIdHostMessage),
       Setting(&GlobalSettings::notify, &NotifySettings::HostDomainMessage),
       {"99"}},
      {"TOVIK.DAT",
       "RemoteDomainMessage",
       1003,
       "Your remote domain notification message may be up to 1003 characters in length",
       OptionText<CPropPageNotify>(CPropPageNotify::kIdRemoteMessage),
       Setting(&GlobalSettings::notify, &NotifySettings::RemoteDomainMessage),
       {"99"}},
  };
}

// The longest line of `bytes`, CR LF not counted.
size_t LongestLine(const std::string& bytes) {
  size_t longest = 0, start = 0;
  // The condition finds the next CR LF and the step jumps past it. For "ab", CR LF, "abcd" the
  // loop measures 2 and leaves start at 4.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    longest = std::max(longest, end - start);
  // Counts what follows the last CR LF, 4 characters in that example. It is 0 when the text ends
  // in CR LF, and an empty text gives 0 as a whole.
  return std::max(longest, bytes.size() - start);
}

// Takes its argument by value, so the caller's list keeps its order.
Strings Sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

// Holds copies, because the site and its scripted window are gone once Enter returns.
struct Outcome {
  std::vector<ui::ScriptedUi::Shown> messages;
  std::string bytes;  // the file after OK; empty when it was not written
};

// A fresh site with TOVIK.DAT's LineWrapEnd at 99 (and no welcome messages: a mailbox
// is made as a plain directory): `value` entered, then OK (and Cancel when OK was refused).
Outcome Enter(const Case& c, const std::string& value) {
  // The site is local to the call, so no row sees files or messages left by another.
  testing_support::AdminFixture f;
  f.MakeTree();
  f.WriteConfig("TOVIK.DAT",
                "[User Accounts]\r\nCreateWelcome=No\r\n\r\n[Printing]\r\nLineWrapEnd=99\r\n");
  f.Run([&](ui::PropertySheet& sheet) {
    c.drive(sheet, value);
    // A refused OK leaves the sheet open, so Cancel has to close it. Where a page refuses at its
    // own button instead, the entry is simply not added, and OK can still write the others.
    if (!sheet.PressOK()) sheet.PressCancel();
  });
  Outcome out{f.ui.messages(), {}};
  // A refused row may leave no file at all, and reading is then skipped. TOVIK.DAT was put there
  // above, so after a refusal its prepared text is what comes back.
  if (testing_support::PathExists(f.dir / (std::string("Config/") + c.file)))
    out.bytes = f.ReadConfig(c.file);
  return out;
}

// Checks the upper edge of each limit from the inside: no message, no line too long, and a reader
// that gets through the whole file and finds the value next to its neighbours.
TEST(LineLimits, TheLongestTextOfEveryFieldReadsBackWithTheEntriesAfterIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.file) + " " + c.field);
    const std::string value(c.longest, 'x');
    Outcome o = Enter(c, value);
    // The text after << is evaluated only when the check fails, and then there is a first message,
    // so front() is not called on an empty list.
    EXPECT_TRUE(o.messages.empty()) << o.messages.front().request.text;
    EXPECT_LT(LongestLine(o.bytes), 1024u);
    // Starts as true so that a reader which forgets to report cut_short fails the test.
    bool cut_short = true;
    Strings read = c.read(o.bytes, cut_short);
    EXPECT_FALSE(cut_short);
    Strings expected = c.others;
    expected.push_back(value);
    // Both sides are sorted because the file need not keep the order of entry, and others does not
    // say where the value belongs. What counts is that the same strings are there, the same number
    // of times.
    EXPECT_EQ(Sorted(read), Sorted(expected));
  }
}

// One character past the limit has two allowed outcomes. A row with a refusal must show exactly
// that message, and a row without one must silently store the first longest characters.
TEST(LineLimits, OneCharacterMoreIsRefusedOrCutToTheField) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.file) + " " + c.field);
    const std::string value(c.longest + 1, 'x');
    Outcome o = Enter(c, value);
    // Whatever was written reads back whole.
    EXPECT_LT(LongestLine(o.bytes), 1024u);
    bool cut_short = true;
    // The reader is not called for a file that was not written. cut_short would then still be
    // true, so the check below is made only when there are bytes.
    Strings read = o.bytes.empty() ? Strings{} : c.read(o.bytes, cut_short);
    if (!o.bytes.empty()) {
      EXPECT_FALSE(cut_short);
    }
    if (!c.refusal) {
      EXPECT_TRUE(o.messages.empty());
      Strings expected = c.others;
      // With a limit of 254, the 255 characters typed come back as 254, and the neighbours must be
      // there just as for a text that fits.
      expected.push_back(value.substr(0, c.longest));
      EXPECT_EQ(Sorted(read), Sorted(expected));
      continue;
    }
    // An assertion and not an expectation, because the next line takes the first message. It also
    // catches a refusal that is shown twice, once at the button and again at OK.
    ASSERT_EQ(o.messages.size(), 1u);
    const ui::MessageRequest& shown = o.messages[0].request;
    EXPECT_EQ(shown.text, c.refusal);
    EXPECT_EQ(shown.title, "Input Error");
    EXPECT_EQ(shown.icon, ui::Icon::Warning);
    EXPECT_EQ(shown.buttons, ui::Buttons::Ok);
    // The refused text must not have reached the file. The neighbours are not compared here, since
    // whether they were written depends on where the refusal came: at a button they can be, at OK
    // the sheet was cancelled.
    EXPECT_EQ(std::count(read.begin(), read.end(), value), 0);
  }
}

}  // namespace
