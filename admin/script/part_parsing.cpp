/*
 * Carries two lists of rule texts between the document and the parser page. One table ties each
 * list's document field to its drop-down entry and its list control, and reading, export and
 * import all walk that table. Import compares first and touches the page only when a list differs;
 * then it empties and retypes both.
 */
#include "admin/script/part_parsing.h"

#include "admin/accounts/parser_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CProgPageParser;
using K = FieldKind;

// The two lists, each the entry of the rule kind drop-down that shows it.
struct RuleList {
  Field<Document> field;
  const char* kind;  // the drop-down's entry
  int list_id;
};

const RuleList kRows[] = {
    {{.key = "destination", .kind = K::kNames, .member = &Document::destination_rules},
     P::kItemTo,
     P::kIdDestinationList},
    {{.key = "source", .kind = K::kNames, .member = &Document::source_rules},
     P::kItemFrom,
     P::kIdSourceList},
};

std::vector<Field<Document>> Rows() {
  std::vector<Field<Document>> rows;
  for (const auto& r : kRows) rows.push_back(r.field);
  return rows;
}

const std::vector<std::string>& Rules(const Document& d, const RuleList& r) {
  return d.*std::get<std::vector<std::string> Document::*>(r.field.member);
}

}  // namespace

bool ReadParsingPart(DocumentReader& in, const Json& j, Document& d) {
  // Static, because ReadRecord only gets a span over the rows: the vector must outlive the call.
  static const std::vector<Field<Document>> rows = Rows();
  return ReadRecord<Document>(in, j, "parsing_rules", rows, d);
}

Json TakeParsingPart(SiteEdit& s) {
  static const std::vector<Field<Document>> rows = Rows();
  auto& page = s.Page<P>();
  Document shown;
  for (const auto& r : kRows)
    shown.*std::get<std::vector<std::string> Document::*>(r.field.member) = page.Rules(r.list_id);
  return FieldsJson<Document>(shown, rows);
}

bool MakeParsingPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "parsing_rules");
  bool same = true;
  // Order counts: the same rules in another sequence are a difference.
  for (const auto& r : kRows) same = same && page.Rules(r.list_id) == Rules(d, r);
  if (same) return true;
  if (!s.Show(page)) return false;
  for (const auto& r : kRows) {
    // The kind is chosen first because the rule edit, Add and Remove are the same controls for
    // both lists.
    page.UserSelectEntry(P::kIdRuleKind, page.FindStringExact(P::kIdRuleKind, r.kind));
    RemoveAllRows(page, r.list_id, P::kIdRemove);
    const auto& rules = Rules(d, r);
    for (size_t i = 0; i < rules.size(); ++i) {
      // The third source rule, for instance, is reported as "parsing_rules.source[2]".
      bool ok = Watched(s, At(std::string("parsing_rules.") + r.field.key, i), [&] {
        page.UserTypeText(P::kIdRule, rules[i]);
        page.UserClick(P::kIdAdd);
      });
      if (!ok) return false;
    }
  }
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
