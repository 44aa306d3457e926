/*
 * Carries the AutoCC addresses, their recipients and their flags between the JSON document and the
 * AutoCC page. ReadAutoCcPart fills Document::autocc, TakeAutoCcPart lists the page's entries, and
 * MakeAutoCcPart rebuilds the page's list from the document. All three work from one row table.
 */
#include "admin/script/part_autocc.h"

#include "admin/accounts/autocc_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageAutoCC;
using R = tovik::AutoCcEntry;
using K = FieldKind;

// The copies are added one by one (see MakeAutoCcPart).
const Field<R> kRows[] = {
    {.key = "address", .kind = K::kName, .control = P::kIdNewAddress, .member = &R::address,
     .unique = true, .added = true},
    {.key = "recipients", .kind = K::kNames, .control = P::kIdNewCopy, .member = &R::recipients},
    {.key = "mailing_list", .kind = K::kFlag, .control = P::kIdMailingList,
     .member = &R::mailing_list},
    {.key = "incoming_internet_mail", .kind = K::kFlag, .control = P::kIdApplyInbound,
     .member = &R::apply_inbound},
    {.key = "local_mail", .kind = K::kFlag, .control = P::kIdApplyLocal,
     .member = &R::apply_local},
};

}  // namespace

bool ReadAutoCcPart(DocumentReader& in, const Json& j, Document& d) {
  if (!j.is_array()) return in.Fail("autocc", "expected an array");
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < j.size(); ++i) {
    R e;
    // The set outlives the loop's passes because ReadRecord sees one record at a time; with it,
    // the field marked unique can be checked against the earlier addresses.
    if (!ReadRecord<R>(in, j[i], At("autocc", i), kRows, e, &seen)) return false;
    d.autocc.push_back(std::move(e));
  }
  return true;
}

Json TakeAutoCcPart(SiteEdit& s) {
  Json out = Json::array();
  for (const auto& e : s.Page<P>().entries()) out.push_back(FieldsJson<R>(e, kRows));
  return out;
}

bool MakeAutoCcPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  // Comes before the comparison, so a kept file is refused even when the document asks for no
  // change.
  if (FileKept(page)) return RefuseKept(s, page, "autocc");
  if (page.entries() == d.autocc) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdAddressList, P::kIdRemove);
  for (size_t i = 0; i < d.autocc.size(); ++i) {
    const R& e = d.autocc[i];
    bool ok = Watched(s, At("autocc", i), [&] {
      TypeAddedFields<R>(page, e, kRows);
      page.UserClick(P::kIdAdd);
      // All recipients go through the same text box, so each must be added before the next is
      // typed over it. An entry with two recipients gives two rounds of typing and adding, then a
      // single Set.
      for (const auto& r : e.recipients) {
        page.UserTypeText(P::kIdNewCopy, r);
        page.UserClick(P::kIdAddCopy);
      }
      TypeFields<R>(page, e, kRows);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
  }
  // Reached only when the list was rebuilt; an equal list has returned before this.
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
