#include "admin/script/site_document.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "admin/accounts/parser_page.h"
#include "admin/accounts/password_encoding.h"
#include "admin/routing/connect_page.h"
#include "admin/routing/domain_page.h"
#include "admin/routing/replacement_page.h"
#include "admin/routing/responders_page.h"
#include "admin/routing/schedule_page.h"
#include "admin/script/account_fields.h"
#include "admin/script/document_reader.h"
#include "admin/script/json_text.h"
#include "admin/script/mailbox_checks.h"
#include "admin/script/option_keys.h"
#include "platform/ascii_case.h"
#include "ui/scripted_ui.h"

namespace tovik::script {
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

constexpr int kDirectiveIds[] = {Connect::kIdHeaderScan, Connect::kIdMailBox, Connect::kIdForward};

bool SameOutbound(const tovik::OutboundSettings& a, const tovik::OutboundSettings& b) {
  return a.prePing == b.prePing && a.prePingTimeout == b.prePingTimeout &&
         a.definePrePingHost == b.definePrePingHost && a.prePingHost == b.prePingHost &&
         a.enforceMaxOut == b.enforceMaxOut && a.maxOutKb == b.maxOutKb &&
         a.requeueInterval == b.requeueInterval && a.requeueFrequency == b.requeueFrequency &&
         a.destination == b.destination && a.destHost == b.destHost;
}

// The buttons of the scheduling page's radio groups, in the order of their names.
constexpr int kInboundIds[] = {Schedule::kIdInboundWithLocal, Schedule::kIdInboundScheduled,
                               Schedule::kIdInboundPolled};
constexpr int kOutboundIds[] = {Schedule::kIdOutboundScheduled, Schedule::kIdOutboundWaiting,
                                Schedule::kIdOutboundAge};

bool SameTimers(const tovik::ScheduleTimers& a, const tovik::ScheduleTimers& b) {
  return a.processLocal == b.processLocal && a.inboundPOPProcessing == b.inboundPOPProcessing &&
         a.processRemote == b.processRemote && a.popWithSMTPConnect == b.popWithSMTPConnect &&
         a.outboundSMTPProcessing == b.outboundSMTPProcessing &&
         a.maxWaitingMail == b.maxWaitingMail && a.maxMailAge == b.maxMailAge;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

// The page kept its file at set-up (it was read only in part) and says so in its state.
bool FileKept(const tovik::AdminPage& page) {
  for (const auto& [key, value] : page.DumpState())
    if ((key == "kept" && value == "1") || (key == "file" && value.rfind("cut short", 0) == 0))
      return true;
  return false;
}

bool RefuseKept(SiteEdit& s, const tovik::AdminPage& page, const std::string& part) {
  return s.Refuse(part, page.Caption() + ": its file was not read whole, so it is not rewritten");
}

// Selects every row of a list and presses its Remove button.
void RemoveAllRows(ui::Dialog& page, int list_id, int remove_id) {
  auto& list = page.List(list_id);
  if (list.RowCount() == 0) return;
  std::vector<int> all(static_cast<size_t>(list.RowCount()));
  for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
  page.UserSelectRows(list_id, all);
  page.UserClick(remove_id);
}

void SetCheck(ui::Dialog& page, int id, bool on) {
  if ((page.IsDlgButtonChecked(id) != 0) != on) page.UserClick(id);
}

size_t MessagesShown(SiteEdit& s) {
  return static_cast<ui::ScriptedUi&>(s.sheet().ui()).messages().size();
}

bool ImportSettings(SiteEdit& s, const Document& d) {
  for (const auto& [key, value] : d.settings) {
    const std::string path = "settings." + key;
    size_t shown = MessagesShown(s);
    // The value's check runs at once, so that a refusal names the value.
    bool ok = SetOption(s, key, value, path) && s.sheet().ActivePage()->OnKillActive();
    if (!ok || MessagesShown(s) != shown) {
      if (MessagesShown(s) != shown) std::cerr << "import: refused at " << path << "\n";
      return false;
    }
  }
  return true;
}

// A message shown by the page while one value was typed in is a refusal of that value.
bool Watched(SiteEdit& s, const std::string& path, const std::function<void()>& clicks) {
  size_t shown = MessagesShown(s);
  clicks();
  if (MessagesShown(s) == shown) return true;
  std::cerr << "import: refused at " << path << "\n";
  return false;
}

bool ImportUsers(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Accounts>();
  if (!page.writable())
    return s.Refuse("users", "USERS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  const std::vector<tovik::UserAccount> before = page.accounts();

  // Accounts the document does not hold are removed in one Remove.
  std::unordered_set<std::string> wanted;
  for (const auto& a : d.users) wanted.insert(Lower(a.login));
  std::vector<int> gone;
  for (size_t i = 0; i < before.size(); ++i)
    if (!wanted.count(Lower(before[i].login_name))) gone.push_back(static_cast<int>(i));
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
    bool ok = Watched(s, a->path, [&] {
      int row = FindAccountRow(page, a->login);
      if (row >= 0) {
        ClickAccountRow(page, row);
      } else {
        page.UserTypeText(Accounts::kIdLoginName, a->login);
        page.UserClick(Accounts::kIdAdd);
      }
      TypeAccountFields(page, a->fields);
      page.UserClick(Accounts::kIdSet);
      if (a->stored_password) page.SetStoredPassword(a->login, *a->stored_password);
    });
    if (!ok) return false;
  }
  // Two accounts with one mailbox directory would share their mail. A store the document
  // leaves out is the page's: the account's own, or the one Add proposed.
  std::unordered_set<std::string> stores;
  for (const auto& a : d.users) {
    int row = FindAccountRow(page, a.login);
    if (row < 0) continue;
    const std::string& store = page.accounts()[static_cast<size_t>(row)].mailbox_directory;
    if (!MailStoreKey(store).empty() && !stores.insert(MailStoreKey(store)).second) {
      std::cerr << a.path << ".mail_store: the mail store " << store << " is given twice\n";
      return false;
    }
  }
  // A mailbox the save would make must be one that can be made: checked now, so that a
  // refusal writes nothing (the accounts that keep their mailbox are not looked at).
  std::unordered_map<std::string, std::string> had;
  for (const auto& a : before) had.emplace(Lower(a.login_name), a.mailbox_directory);
  for (const auto& a : d.users) {
    int row = FindAccountRow(page, a.login);
    if (row < 0) continue;
    const tovik::UserAccount& now = page.accounts()[static_cast<size_t>(row)];
    auto old = had.find(Lower(a.login));
    if (old != had.end() && old->second == now.mailbox_directory) continue;
    if (!MailboxAccepted(s, now)) {
      std::cerr << "import: refused at " << a.path << ".mail_store\n";
      return false;
    }
  }
  if (page.accounts() != before) s.Changed(page);
  return true;
}

bool ImportAliases(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Aliases>();
  if (!page.writable())
    return s.Refuse("aliases", "ALIAS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  std::vector<tovik::AliasEntry> wanted;
  for (const auto& a : d.aliases) wanted.push_back({a.alias, a.address});
  if (page.Entries() == wanted) return true;
  auto& list = page.List(Aliases::kIdList);
  if (list.RowCount() > 0) {
    std::vector<int> all(static_cast<size_t>(list.RowCount()));
    for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
    page.UserSelectRows(Aliases::kIdList, all);
    page.UserClick(Aliases::kIdRemove);
  }
  for (const auto& a : d.aliases) {
    bool ok = Watched(s, a.path, [&] {
      page.UserTypeText(Aliases::kIdNewAlias, a.alias);
      page.UserClick(Aliases::kIdAdd);
      page.UserTypeText(Aliases::kIdName, a.address);
      page.UserClick(Aliases::kIdSet);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

bool ImportParsing(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Parser>();
  if (FileKept(page)) return RefuseKept(s, page, "parsing_rules");
  if (page.Rules(Parser::kIdDestinationList) == d.destination_rules &&
      page.Rules(Parser::kIdSourceList) == d.source_rules)
    return true;
  if (!s.Show(page)) return false;
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {Parser::kItemTo, &d.destination_rules}, {Parser::kItemFrom, &d.source_rules}};
  for (const auto& [kind, rules] : lists) {
    page.UserSelectEntry(Parser::kIdRuleKind, page.FindStringExact(Parser::kIdRuleKind, kind));
    const bool to = kind == std::string(Parser::kItemTo);
    int list_id = to ? Parser::kIdDestinationList : Parser::kIdSourceList;
    RemoveAllRows(page, list_id, Parser::kIdRemove);
    for (size_t i = 0; i < rules->size(); ++i) {
      std::string path = std::string("parsing_rules.") + (to ? "destination" : "source") + "[" +
                         std::to_string(i) + "]";
      bool ok = Watched(s, path, [&] {
        page.UserTypeText(Parser::kIdRule, (*rules)[i]);
        page.UserClick(Parser::kIdAdd);
      });
      if (!ok) return false;
    }
  }
  s.Changed(page);
  return true;
}

bool ImportReplacement(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Replacement>();
  if (FileKept(page)) return RefuseKept(s, page, "replacement_rules");
  if (page.Rules() == d.replacement_rules) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, Replacement::kIdList, Replacement::kIdRemove);
  for (size_t i = 0; i < d.replacement_rules.size(); ++i) {
    const auto& r = d.replacement_rules[i];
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
  if (page.HostedRecords() == d.hosted && page.RemoteRecords() == d.remote) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdHostedList, P::kIdHostedRemove);
  for (size_t i = 0; i < d.hosted.size(); ++i) {
    const auto& r = d.hosted[i];
    bool ok = Watched(s, "domains.hosted[" + std::to_string(i) + "]", [&] {
      page.UserTypeText(P::kIdHostedAddName, r.name);
      page.UserClick(P::kIdHostedAdd);
      SetCheck(page, P::kIdHostedEnabled, r.enabled);
      page.UserClick(r.unknownToPostMaster ? P::kIdHostedToPostMaster : P::kIdHostedDiscard);
      page.UserClick(P::kIdHostedSet);
    });
    if (!ok) return false;
  }
  RemoveAllRows(page, P::kIdRemoteList, P::kIdRemoteRemove);
  for (size_t i = 0; i < d.remote.size(); ++i) {
    const auto& r = d.remote[i];
    bool ok = Watched(s, "domains.remote[" + std::to_string(i) + "]", [&] {
      page.UserTypeText(P::kIdRemoteAddName, r.name);
      page.UserClick(P::kIdRemoteAdd);
      SetCheck(page, P::kIdRemoteEnabled, r.enabled);
      page.UserTypeText(P::kIdRemoteDestination, r.destination);
      SetCheck(page, P::kIdRemoteLookup, r.localLookup);
      page.UserClick(r.unknownForward ? P::kIdRemoteForward : P::kIdRemoteDiscard);
      page.UserTypeText(P::kIdRemoteRecipient, r.recipient);
      page.UserClick(P::kIdRemoteSet);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

bool ImportSchedule(SiteEdit& s, const Document& d) {
  using P = Schedule;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "schedule");
  if (SameTimers(page.Timers(), d.timers) && page.Entries() == d.times) return true;
  if (!s.Show(page)) return false;
  const auto& t = d.timers;
  bool ok = Watched(s, "schedule", [&] {
    page.UserTypeText(P::kIdProcessLocal, std::to_string(t.processLocal));
    page.UserClick(kInboundIds[static_cast<int>(t.inboundPOPProcessing)]);
    page.UserTypeText(P::kIdProcessRemote, std::to_string(t.processRemote));
    SetCheck(page, P::kIdPopWithSmtp, t.popWithSMTPConnect);
    page.UserClick(kOutboundIds[static_cast<int>(t.outboundSMTPProcessing)]);
    page.UserTypeText(P::kIdMaxWaitingMail, std::to_string(t.maxWaitingMail));
    page.UserTypeText(P::kIdMaxMailAge, std::to_string(t.maxMailAge));
    page.OnKillActive();
  });
  if (!ok) return false;
  RemoveAllRows(page, P::kIdList, P::kIdRemove);
  for (const auto& e : d.times) {
    for (int i = 0; i < 7; ++i)
      SetCheck(page, P::kIdMonday + i, tovik::kDayNames[static_cast<size_t>(i)] == e.day);
    page.UserSelectEntry(P::kIdHour, page.FindStringExact(P::kIdHour, e.time.substr(0, 2) + ":00"));
    page.UserSelectEntry(P::kIdMinute,
                         page.FindStringExact(P::kIdMinute, "00:" + e.time.substr(3)));
    page.UserClick(P::kIdAdd);
  }
  s.Changed(page);
  return true;
}

bool ImportAutoCc(SiteEdit& s, const Document& d) {
  using P = AutoCc;
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "autocc");
  if (page.entries() == d.autocc) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdAddressList, P::kIdRemove);
  for (size_t i = 0; i < d.autocc.size(); ++i) {
    const auto& e = d.autocc[i];
    bool ok = Watched(s, "autocc[" + std::to_string(i) + "]", [&] {
      page.UserTypeText(P::kIdNewAddress, e.address);
      page.UserClick(P::kIdAdd);
      for (const auto& r : e.recipients) {
        page.UserTypeText(P::kIdNewCopy, r);
        page.UserClick(P::kIdAddCopy);
      }
      SetCheck(page, P::kIdMailingList, e.mailing_list);
      SetCheck(page, P::kIdApplyInbound, e.apply_inbound);
      SetCheck(page, P::kIdApplyLocal, e.apply_local);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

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
  if (!any_plain && page.Connectors() == wanted && SameOutbound(page.Settings(), d.outbound))
    return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdPopList, P::kIdRemove);
  for (size_t i = 0; i < d.connectors.size(); ++i) {
    const auto& c = d.connectors[i];
    const auto& r = c.record;
    bool ok = Watched(s, "connectors.pop[" + std::to_string(i) + "]", [&] {
      page.UserTypeText(P::kIdPopHost, r.name);
      page.UserClick(P::kIdAdd);
      SetCheck(page, P::kIdEnabled, r.enabled);
      page.UserTypeText(P::kIdUserName, r.userName);
      if (c.plain_password) page.UserTypeText(P::kIdPassword, r.password);
      SetCheck(page, P::kIdEnforceMax, r.enforceMax);
      page.UserTypeText(P::kIdMaxMessage, std::to_string(r.maxMessageKb));
      SetCheck(page, P::kIdDelete, r.deleteAfterDownload);
      SetCheck(page, P::kIdUseLast, r.useLast);
      page.UserClick(kDirectiveIds[static_cast<int>(r.directive)]);
      page.UserTypeText(P::kIdLocalBox, r.localBox);
      page.UserTypeText(P::kIdRemote, r.remote);
      page.UserClick(P::kIdSet);
      if (!c.plain_password) page.SetStoredPassword(r.name, r.password);
    });
    if (!ok) return false;
  }
  const auto& o = d.outbound;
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
    bool ok = Watched(s, path, [&] {
      page.UserTypeText(P::kIdSubject, r.subject);
      page.UserTypeText(P::kIdMessageFile, r.messagePath);
      page.UserTypeText(P::kIdReplyAddress, r.replyTo);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
    page.UserTypeText(P::kIdSubscribe, r.subscribe);
    page.UserTypeText(P::kIdUnsubscribe, r.unsubscribe);
    page.UserClick(P::kIdSetLists);
    for (size_t k = 0; k < r.attachments.size(); ++k) {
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
  Json out = Json::array();
  for (const auto& t : texts) out.push_back(BytesToJsonText(t));
  return out;
}

}  // namespace

Json ExportDocument(SiteEdit& s) {
  Json doc;
  doc["format"] = kDocumentFormat;
  doc["version"] = kDocumentVersion;
  Json settings = Json::object();
  for (const auto& [key, value] : OptionValues(s, true)) settings[key] = BytesToJsonText(value);
  doc["settings"] = settings;
  Json users = Json::array();
  for (const auto& a : s.Page<Accounts>().accounts()) {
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
  doc["parsing_rules"] = {{"destination", TextList(parser.Rules(Parser::kIdDestinationList))},
                          {"source", TextList(parser.Rules(Parser::kIdSourceList))}};
  Json rules = Json::array();
  for (const auto& r : s.Page<Replacement>().Rules())
    rules.push_back({{"criteria", BytesToJsonText(r.criteria)},
                     {"replacement", BytesToJsonText(r.replacement)}});
  doc["replacement_rules"] = std::move(rules);
  auto& connect = s.Page<Connect>();
  Json pop = Json::array();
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
  doc.erase("replacement_rules");
  doc["replacement_rules"] = std::move(rules_last);
  return doc;
}

bool ImportDocument(SiteEdit& s, const Json& j) {
  Document d;
  std::string fault;
  if (!ReadDocument(j, d, fault)) {
    std::cerr << fault << "\n";
    return false;
  }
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

}  // namespace tovik::script
