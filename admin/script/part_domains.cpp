/*
 * Carries the hosted and the remote domains between the JSON document and the domain page. The two
 * lists have different records and controls but go through the same three templates, which read,
 * list and rebuild a list from a row table. The public functions add what concerns both lists: the
 * shape of the JSON object, the refusal when the file is kept, and the test whether anything
 * differs.
 */
#include "admin/script/part_domains.h"

#include "admin/routing/domain_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageDomain;
using H = tovik::HostedDomainRecord;
using R = tovik::RemoteDomainRecord;
using K = FieldKind;

constexpr size_t kLimit = P::kTextLimit;
// Names and buttons pair up by position, and TrueFirstChoice gives the first name to true:
// "postmaster" stands for unknownToPostMaster set, "discard" for it clear.
constexpr const char* kHostedUnknown[] = {"postmaster", "discard"};
constexpr int kHostedUnknownIds[] = {P::kIdHostedToPostMaster, P::kIdHostedDiscard};
// The same pairing for remote domains: "forward" stands for unknownForward set.
constexpr const char* kRemoteUnknown[] = {"forward", "discard"};
constexpr int kRemoteUnknownIds[] = {P::kIdRemoteForward, P::kIdRemoteDiscard};

const Field<H> kHostedRows[] = {
    {.key = "name", .kind = K::kName, .control = P::kIdHostedAddName, .member = &H::name,
     .limit = kLimit, .unique = true, .added = true},
    {.key = "enabled", .kind = K::kFlag, .control = P::kIdHostedEnabled, .member = &H::enabled},
    {.key = "unknown_recipients", .kind = K::kChoice,
     .member = TrueFirstChoice<&H::unknownToPostMaster>(), .either = true,
     .names = kHostedUnknown, .buttons = kHostedUnknownIds},
};

const Field<R> kRemoteRows[] = {
    {.key = "name", .kind = K::kName, .control = P::kIdRemoteAddName, .member = &R::name,
     .limit = kLimit, .unique = true, .added = true},
    {.key = "enabled", .kind = K::kFlag, .control = P::kIdRemoteEnabled, .member = &R::enabled},
    {.key = "destination", .kind = K::kText, .control = P::kIdRemoteDestination,
     .member = &R::destination, .limit = kLimit},
    {.key = "local_lookup", .kind = K::kFlag, .control = P::kIdRemoteLookup,
     .member = &R::localLookup},
    {.key = "unknown_recipients", .kind = K::kChoice,
     .member = TrueFirstChoice<&R::unknownForward>(), .either = true, .names = kRemoteUnknown,
     .buttons = kRemoteUnknownIds},
    {.key = "forward_to", .kind = K::kText, .control = P::kIdRemoteRecipient,
     .member = &R::recipient, .limit = kLimit},
};

// The caller must have checked that the list is an array. On failure, out keeps the records read
// before the bad one.
template <class T>
bool ReadList(DocumentReader& in, const Json& list, const std::string& name, Fields<T> rows,
              std::vector<T>& out) {
  // Each call has its own set, so a name is refused twice within one list but may stand in both
  // the hosted and the remote one.
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    T r;
    if (!ReadRecord<T>(in, list[i], At(name, i), rows, r, &seen)) return false;
    out.push_back(std::move(r));
  }
  return true;
}

template <class T>
Json ListJson(const std::vector<T>& records, Fields<T> rows) {
  Json out = Json::array();
  for (const auto& r : records) out.push_back(FieldsJson<T>(r, rows));
  return out;
}

// Every entry added by name, its fields typed, then Set.
template <class T>
bool MakeList(SiteEdit& s, P& page, const std::vector<T>& records, const std::string& name,
              Fields<T> rows, int add, int set) {
  // The add and set buttons come from the caller because each list has its own pair. A failed
  // entry ends the loop and leaves those before it on the page.
  for (size_t i = 0; i < records.size(); ++i) {
    bool ok = Watched(s, At(name, i), [&] {
      TypeAddedFields<T>(page, records[i], rows);
      page.UserClick(add);
      TypeFields<T>(page, records[i], rows);
      page.UserClick(set);
    });
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool ReadDomainsPart(DocumentReader& in, const Json& j, Document& d) {
  if (!in.Object(j, "domains", {"hosted", "remote"}) ||
      !in.Required(j, "domains", {"hosted", "remote"}))
    return false;
  // Both shapes are checked before any record is read, so a remote value of the wrong type is
  // reported ahead of errors inside hosted.
  if (!j["hosted"].is_array()) return in.Fail("domains.hosted", "expected an array");
  if (!j["remote"].is_array()) return in.Fail("domains.remote", "expected an array");
  // The && stops at the first failure: remote is not read once hosted has been refused.
  return ReadList<H>(in, j["hosted"], "domains.hosted", kHostedRows, d.hosted) &&
         ReadList<R>(in, j["remote"], "domains.remote", kRemoteRows, d.remote);
}

Json TakeDomainsPart(SiteEdit& s) {
  auto& page = s.Page<P>();
  return {{"hosted", ListJson<H>(page.HostedRecords(), kHostedRows)},
          {"remote", ListJson<R>(page.RemoteRecords(), kRemoteRows)}};
}

bool MakeDomainsPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "domains");
  // Both lists must match to leave the page alone. If only one remote domain differs, the hosted
  // list is rebuilt as well.
  if (page.HostedRecords() == d.hosted && page.RemoteRecords() == d.remote) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdHostedList, P::kIdHostedRemove);
  if (!MakeList<H>(s, page, d.hosted, "domains.hosted", kHostedRows, P::kIdHostedAdd,
                   P::kIdHostedSet))
    return false;
  // The remote rows are removed only after the hosted list is complete, so a failure among the
  // hosted entries leaves the page's remote list as it was.
  RemoveAllRows(page, P::kIdRemoteList, P::kIdRemoteRemove);
  if (!MakeList<R>(s, page, d.remote, "domains.remote", kRemoteRows, P::kIdRemoteAdd,
                   P::kIdRemoteSet))
    return false;
  // Called once for both lists, and only when both were rebuilt without a failure.
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
