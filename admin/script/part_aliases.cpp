/*
 * Carries the alias list between the JSON document and the Aliasing page. Reading checks the JSON
 * and fills Document::aliases, taking turns the page's entries into JSON, and making replaces the
 * page's list with the document's by typing and clicking. The row table names the two fields once
 * for all three directions.
 */
#include "admin/script/part_aliases.h"

#include "admin/accounts/alias_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageAlias;
using R = tovik::AliasEntry;
using K = FieldKind;

// The alias is typed before Add, the address it stands for then Set.
const Field<R> kRows[] = {
    {.key = "alias", .kind = K::kText, .control = P::kIdNewAlias, .member = &R::alias,
     .added = true},
    {.key = "address", .kind = K::kText, .control = P::kIdName, .member = &R::name},
};

}  // namespace

Json AliasJson(const R& entry) { return FieldsJson<R>(entry, kRows); }

// On failure d.aliases keeps the entries read before the bad one, so the document is of use only
// after true.
bool ReadAliasesPart(DocumentReader& in, const Json& aliases, Document& d) {
  if (!aliases.is_array()) return in.Fail("aliases", "expected an array");
  std::unordered_set<std::string> seen;
  seen.reserve(aliases.size());
  d.aliases.reserve(aliases.size());
  for (size_t i = 0; i < aliases.size(); ++i) {
    const std::string path = At("aliases", i);
    R a;
    if (!ReadRecord<R>(in, aliases[i], path, kRows, a)) return false;
    // Both texts are read before either is judged.
    if (a.alias.empty() || tovik::StripWhiteSpace(a.alias) != a.alias)
      return in.Fail(path + ".alias", "must not be empty or begin or end with white space");
    if (a.name.empty()) return in.Fail(path + ".address", "must not be empty");
    // Duplicates are caught here rather than by ReadRecord, since kRows marks no field unique.
    // Aliases are compared in folded form, while the message and the record keep the text as
    // given.
    if (!seen.insert(FoldedText(a.alias)).second)
      return in.Fail(path + ".alias", "the alias " + a.alias + " is given twice");
    d.aliases.push_back(std::move(a));
  }
  return true;
}

Json TakeAliasesPart(SiteEdit& s) {
  Json aliases = Json::array();
  for (const auto& e : s.Page<P>().Entries()) aliases.push_back(AliasJson(e));
  return aliases;
}

bool MakeAliasesPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (!page.writable())
    return s.Refuse("aliases", "ALIAS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  // An equal list ends the work before anything is removed or marked as changed. The comparison
  // minds order, so the same aliases in another order are typed anew.
  if (page.Entries() == d.aliases) return true;
  RemoveAllRows(page, P::kIdList, P::kIdRemove);
  for (size_t i = 0; i < d.aliases.size(); ++i) {
    const R& a = d.aliases[i];
    // A false from Watched stops at this entry; the old rows are already gone and the aliases
    // before it stay on the page.
    bool ok = Watched(s, At("aliases", i), [&] {
      TypeAddedFields<R>(page, a, kRows);
      page.UserClick(P::kIdAdd);
      TypeFields<R>(page, a, kRows);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
  }
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
