/*
 * Carries the POP connectors and the single set of outbound settings between the JSON document and
 * the connector page. A connector's password comes either plain or in stored form, and that
 * difference runs through the whole part. Reading records which one was given, making types the
 * plain one into its box or hands the stored one to the page, and taking gives the stored form.
 */
#include "admin/script/part_connectors.h"

#include <set>

#include "admin/accounts/password_encoding.h"
#include "admin/routing/connect_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageConnect;
using R = tovik::PopConnectorRecord;
using O = tovik::OutboundSettings;
using K = FieldKind;

constexpr size_t kLimit = P::kTextLimit;
// Paired by position with kDirectiveNames: the button at an index belongs to the name at that
// index, so both must keep the same order.
constexpr int kDirectiveIds[] = {P::kIdHeaderScan, P::kIdMailBox, P::kIdForward};
constexpr int kDestinationIds[] = {P::kIdDirect, P::kIdRouted};

// A password already encoded is passed on as it is, since encoding it again would give a different
// text. A plain one is encoded together with the connector's name.
std::string StoredPassword(const R& r) {
  return r.PasswordEncoded ? r.password : tovik::EncodePopPassword(r.name, r.password);
}

// The password is typed when it came plain, else set in its stored form after Set.
const Field<R> kPopRows[] = {
    {.key = "host", .kind = K::kName, .control = P::kIdPopHost, .member = &R::name,
     .added = true},
    {.key = "enabled", .kind = K::kFlag, .control = P::kIdEnabled, .member = &R::enabled},
    {.key = "user_name", .kind = K::kText, .control = P::kIdUserName, .member = &R::userName,
     .limit = kLimit},
    {.key = "password", .kind = K::kStored, .control = P::kIdPassword, .member = &R::password,
     .limit = kLimit, .stored = &StoredPassword},
    {.key = "delete_after_download", .kind = K::kFlag, .control = P::kIdDelete,
     .member = &R::deleteAfterDownload},
    {.key = "use_last", .kind = K::kFlag, .control = P::kIdUseLast, .member = &R::useLast},
    {.key = "enforce_max", .kind = K::kFlag, .control = P::kIdEnforceMax,
     .member = &R::enforceMax},
    {.key = "max_message_kb", .kind = K::kNumber, .control = P::kIdMaxMessage,
     .member = &R::maxMessageKb},
    {.key = "directive", .kind = K::kChoice, .member = EnumChoice<&R::directive>(),
     .names = kDirectiveNames, .buttons = kDirectiveIds},
    {.key = "local_mailbox", .kind = K::kText, .control = P::kIdLocalBox, .member = &R::localBox,
     .limit = kLimit},
    {.key = "forward_to", .kind = K::kText, .control = P::kIdRemote, .member = &R::remote,
     .limit = kLimit},
};

// One record rather than a list, so no row is marked as added or unique. The timeout and the
// requeue values are text fields here, while max_out_kb is a count.
const Field<O> kOutboundRows[] = {
    {.key = "pre_ping", .kind = K::kFlag, .control = P::kIdPrePing, .member = &O::prePing},
    {.key = "pre_ping_timeout", .kind = K::kText, .control = P::kIdPrePingTimeout,
     .member = &O::prePingTimeout},
    {.key = "define_pre_ping_host", .kind = K::kFlag, .control = P::kIdDefinePrePingHost,
     .member = &O::definePrePingHost},
    {.key = "pre_ping_host", .kind = K::kText, .control = P::kIdPrePingHost,
     .member = &O::prePingHost},
    {.key = "enforce_max_out", .kind = K::kFlag, .control = P::kIdEnforceMaxOut,
     .member = &O::enforceMaxOut},
    {.key = "max_out_kb", .kind = K::kCount, .control = P::kIdMaxOutKb, .member = &O::maxOutKb},
    {.key = "requeue_interval", .kind = K::kText, .control = P::kIdRequeueInterval,
     .member = &O::requeueInterval},
    {.key = "requeue_frequency", .kind = K::kText, .control = P::kIdRequeueFrequency,
     .member = &O::requeueFrequency},
    {.key = "destination", .kind = K::kChoice, .member = EnumChoice<&O::destination>(),
     .names = kDestinationNames, .buttons = kDestinationIds},
    {.key = "destination_host", .kind = K::kText, .control = P::kIdDestHost,
     .member = &O::destHost, .limit = kLimit},
};

// Reads one connector. The password is read apart from the table's other fields because it has two
// possible keys and the record must remember which was used.
bool ReadConnector(DocumentReader& in, const Json& e, const std::string& path, DocConnector& c) {
  if (!in.Object(e, path, FieldKeys<R>(kPopRows)) ||
      !in.Required(e, path, RequiredKeys<R>(kPopRows)))
    return false;
  // The two tests are equal when both keys are present and when neither is, so this one comparison
  // refuses both cases.
  if (e.contains("password") == e.contains("password_stored"))
    return in.Fail(path, "give either 'password' or 'password_stored'");
  auto& r = c.record;
  for (const auto& f : kPopRows)
    if (!ReadField<R>(in, e, path, f, r)) return false;
  c.plain_password = e.contains("password");
  // Only the plain password is held to kLimit, as it will be typed into the page's box; the stored
  // form is read without that limit.
  if (c.plain_password ? !in.Text(e["password"], path + ".password", r.password, kLimit)
                       : !in.Text(e["password_stored"], path + ".password_stored", r.password))
    return false;
  // StoredPassword relies on this flag to tell whether the text still has to be encoded.
  r.PasswordEncoded = !c.plain_password;
  return true;
}

}  // namespace

// Both lists are required, even if pop is an empty array. Outbound is read last, so an error among
// the connectors is the one reported.
bool ReadConnectorsPart(DocumentReader& in, const Json& j, Document& d) {
  if (!in.Object(j, "connectors", {"pop", "outbound"}) ||
      !in.Required(j, "connectors", {"pop", "outbound"}))
    return false;
  const Json& pop = j["pop"];
  if (!pop.is_array()) return in.Fail("connectors.pop", "expected an array");
  std::set<std::string> seen;  // the page keeps names apart by case
  for (size_t i = 0; i < pop.size(); ++i) {
    const std::string path = At("connectors.pop", i);
    DocConnector c;
    if (!ReadConnector(in, pop[i], path, c)) return false;
    // An exact comparison: "Mail" and "mail" count as two connectors, the same name twice is
    // refused.
    if (!seen.insert(c.record.name).second)
      return in.Fail(path + ".host", c.record.name + " is given twice");
    d.connectors.push_back(std::move(c));
  }
  return ReadRecord<O>(in, j["outbound"], "connectors.outbound", kOutboundRows, d.outbound);
}

Json TakeConnectorsPart(SiteEdit& s) {
  auto& page = s.Page<P>();
  Json pop = Json::array();
  for (const auto& r : page.Connectors()) pop.push_back(FieldsJson<R>(r, kPopRows));
  // A braced list of pairs that begin with a string becomes a JSON object in nlohmann::json, here
  // with the keys pop and outbound.
  return {{"pop", std::move(pop)}, {"outbound", FieldsJson<O>(page.Settings(), kOutboundRows)}};
}

bool MakeConnectorsPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "connectors");
  std::vector<R> wanted;
  bool any_plain = false;
  for (const auto& c : d.connectors) {
    wanted.push_back(c.record);
    any_plain |= c.plain_password;
  }
  // A plain password always leads to a rebuild, as the record then holds plain text that is not
  // comparable with a stored password. With stored passwords only, an equal page is left alone.
  if (!any_plain && page.Connectors() == wanted &&
      SameFields<O>(page.Settings(), d.outbound, kOutboundRows))
    return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdPopList, P::kIdRemove);
  for (size_t i = 0; i < d.connectors.size(); ++i) {
    const auto& c = d.connectors[i];
    const auto& r = c.record;
    bool ok = Watched(s, At("connectors.pop", i), [&] {
      TypeAddedFields<R>(page, r, kPopRows);
      page.UserClick(P::kIdAdd);
      // Typed after Add, when the connector exists, and before Set.
      if (c.plain_password) page.UserTypeText(P::kIdPassword, r.password);
      TypeFields<R>(page, r, kPopRows);
      page.UserClick(P::kIdSet);
      // Finds the connector by name, so it must have been added. It runs after Set, so that the
      // click on Set is not the last to write the password.
      if (!c.plain_password) page.SetStoredPassword(r.name, r.password);
    });
    if (!ok) return false;
  }
  // The outbound controls are typed once, after all connectors, and need no Add or Set click. They
  // are typed even if only a connector differed.
  TypeFields<O>(page, d.outbound, kOutboundRows);
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
