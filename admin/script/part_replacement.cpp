/*
 * Reads, exports and imports an ordered list of criteria and replacement pairs. Two table rows
 * describe a rule, and all three directions use them. Import replaces the whole list by removing
 * every rule and adding the document's rules one by one, unless the page already agrees.
 */
#include "admin/script/part_replacement.h"

#include "admin/routing/replacement_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageReplacement;
using R = tovik::ReplacementRule;
using K = FieldKind;

// A criteria given twice (the rules compare without regard to case) could never apply
// the second time.
const Field<R> kRows[] = {
    {.key = "criteria", .kind = K::kName, .control = P::kIdCriteria, .member = &R::criteria,
     .unique = true},
    {.key = "replacement", .kind = K::kName, .control = P::kIdReplacement,
     .member = &R::replacement},
};

}  // namespace

bool ReadReplacementPart(DocumentReader& in, const Json& j, Document& d) {
  if (!j.is_array()) return in.Fail("replacement_rules", "expected an array");
  // Shared by all entries, so a criteria is checked against those of every earlier rule.
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < j.size(); ++i) {
    R r;
    if (!ReadRecord<R>(in, j[i], At("replacement_rules", i), kRows, r, &seen)) return false;
    d.replacement_rules.push_back(std::move(r));
  }
  return true;
}

Json TakeReplacementPart(SiteEdit& s) {
  Json rules = Json::array();
  for (const auto& r : s.Page<P>().Rules()) rules.push_back(FieldsJson<R>(r, kRows));
  return rules;
}

bool MakeReplacementPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "replacement_rules");
  // The sequence is compared too, so rules that were only reordered are typed again.
  if (page.Rules() == d.replacement_rules) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdList, P::kIdRemove);
  for (size_t i = 0; i < d.replacement_rules.size(); ++i) {
    const R& r = d.replacement_rules[i];
    // Both fields are typed within one watch, so a refusal caused by the replacement is also
    // reported under ".criteria".
    bool ok = Watched(s, At("replacement_rules", i) + ".criteria", [&] {
      TypeFields<R>(page, r, kRows);
      page.UserClick(P::kIdAdd);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
