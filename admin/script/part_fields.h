// One row per field of a configuration part: its key in the document, its kind, the
// control a person types it into and the member of the record that holds it. Export,
// the document's checks and import all walk the same rows, so a field is stated once.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>

#include "admin/script/document_reader.h"
#include "admin/script/json_text.h"
#include "ui/dialog.h"

namespace tovik::script {

enum class FieldKind {
  kText,    // any text of the files
  kName,    // a text the page takes trimmed and not empty
  kFlag,    // true or false: a check box
  kNumber,  // a whole number from `lowest` to `highest`: an edit field
  kChoice,  // one of `names`: the radio button of the same position in `buttons`
  kNames,   // a list of names, none given twice: typed by the part itself
  kStored,  // a password: "password" (plain) or "password_stored": the part's own
  kCount,   // a text written as a number: empty, or decimal digits within 32 bits
};

// A choice as its position in the list of names.
template <class R>
struct ChoiceMember {
  int (*get)(const R&) = nullptr;
  void (*set)(R&, int) = nullptr;
};

template <class R>
using FieldMember = std::variant<std::monostate, std::string R::*, bool R::*, std::int32_t R::*,
                                 std::vector<std::string> R::*, ChoiceMember<R>>;

template <class R>
struct Field {
  const char* key;
  FieldKind kind;
  int control = 0;  // 0: not typed by the rows (the part types it itself)
  FieldMember<R> member = {};
  size_t limit = SIZE_MAX;        // texts: the most characters the page keeps
  bool unique = false;            // names: given twice (without regard to case) is refused
  bool either = false;            // choices of two: refused as "expected \"A\" or \"B\""
  std::int64_t lowest = INT32_MIN, highest = INT32_MAX;  // numbers
  std::span<const char* const> names = {};               // choices
  std::span<const int> buttons = {};                     // choices
  std::string (*stored)(const R&) = nullptr;             // kStored: the stored form
  bool added = false;  // typed into `control` before the list's Add (the entry's name)
  int group = 0;       // rows typed together before one button (see TypeFields)
};

namespace field_detail {
template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};
}  // namespace field_detail

// An enumeration member as the position of its name.
template <auto M>
auto EnumChoice() {
  using R = typename field_detail::MemberOf<decltype(M)>::Record;
  using T = typename field_detail::MemberOf<decltype(M)>::Type;
  return ChoiceMember<R>{[](const R& r) { return static_cast<int>(r.*M); },
                         [](R& r, int v) { r.*M = static_cast<T>(v); }};
}

// A yes/no member as a choice of two names, the first for true.
template <auto M>
auto TrueFirstChoice() {
  using R = typename field_detail::MemberOf<decltype(M)>::Record;
  return ChoiceMember<R>{[](const R& r) { return r.*M ? 0 : 1; },
                         [](R& r, int v) { r.*M = v == 0; }};
}

template <class R>
using Fields = std::span<const Field<R>>;

// The record's fields in row order, as the document gives them.
template <class R>
void PutFields(nlohmann::ordered_json& out, const R& r, Fields<R> fields) {
  for (const auto& f : fields) {
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kName:
      case FieldKind::kCount:
        out[f.key] = BytesToJsonText(r.*std::get<std::string R::*>(f.member));
        break;
      case FieldKind::kFlag:
        out[f.key] = r.*std::get<bool R::*>(f.member);
        break;
      case FieldKind::kNumber:
        out[f.key] = r.*std::get<std::int32_t R::*>(f.member);
        break;
      case FieldKind::kChoice:
        out[f.key] = f.names[static_cast<size_t>(std::get<ChoiceMember<R>>(f.member).get(r))];
        break;
      case FieldKind::kNames: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& t : r.*std::get<std::vector<std::string> R::*>(f.member))
          list.push_back(BytesToJsonText(t));
        out[f.key] = std::move(list);
        break;
      }
      case FieldKind::kStored:
        out["password_stored"] = BytesToJsonText(f.stored(r));
        break;
    }
  }
}

template <class R>
nlohmann::ordered_json FieldsJson(const R& r, Fields<R> fields) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  PutFields(out, r, fields);
  return out;
}

// Reads one row's value from the document; the object's keys were checked before.
// `seen`: the names already given in this list, for a unique row.
template <class R>
bool ReadField(DocumentReader& in, const nlohmann::ordered_json& j, const std::string& path,
               const Field<R>& f, R& r, std::unordered_set<std::string>* seen = nullptr) {
  const std::string at = path + "." + f.key;
  const nlohmann::ordered_json& v = j[f.key];
  switch (f.kind) {
    case FieldKind::kText:
      return in.Text(v, at, r.*std::get<std::string R::*>(f.member), f.limit);
    case FieldKind::kName: {
      std::string& out = r.*std::get<std::string R::*>(f.member);
      if (!in.Name(v, at, out, f.limit)) return false;
      return !f.unique || !seen || in.Once(*seen, out, at);
    }
    case FieldKind::kFlag:
      return in.Flag(v, at, r.*std::get<bool R::*>(f.member));
    case FieldKind::kNumber:
      return in.Number(v, at, r.*std::get<std::int32_t R::*>(f.member), f.lowest, f.highest);
    case FieldKind::kChoice: {
      int index = 0;
      if (f.either ? !in.Either(v, at, f.names, index) : !in.Named(v, at, f.names, index))
        return false;
      std::get<ChoiceMember<R>>(f.member).set(r, index);
      return true;
    }
    case FieldKind::kNames:
      return in.Names(v, at, r.*std::get<std::vector<std::string> R::*>(f.member), f.limit);
    case FieldKind::kCount:
      return in.Count(v, at, r.*std::get<std::string R::*>(f.member));
    case FieldKind::kStored:
      break;  // the part reads its password itself
  }
  return true;
}

// The keys of the rows (a password row: both of its keys).
template <class R>
std::vector<std::string> FieldKeys(Fields<R> fields) {
  std::vector<std::string> keys;
  for (const auto& f : fields) {
    if (f.kind == FieldKind::kStored) {
      keys.push_back(f.key);
      keys.push_back("password_stored");
    } else {
      keys.push_back(f.key);
    }
  }
  return keys;
}

// The keys every object of the part must hold: every row but the password's.
template <class R>
std::vector<std::string> RequiredKeys(Fields<R> fields) {
  std::vector<std::string> keys;
  for (const auto& f : fields)
    if (f.kind != FieldKind::kStored) keys.push_back(f.key);
  return keys;
}

// An object with the rows' keys only, all of them given, each read in row order.
template <class R>
bool ReadRecord(DocumentReader& in, const nlohmann::ordered_json& j, const std::string& path,
                Fields<R> fields, R& r, std::unordered_set<std::string>* seen = nullptr) {
  if (!in.Object(j, path, FieldKeys(fields)) || !in.Required(j, path, RequiredKeys(fields)))
    return false;
  for (const auto& f : fields)
    if (!ReadField(in, j, path, f, r, seen)) return false;
  return true;
}

inline void SetCheck(ui::Dialog& page, int id, bool on) {
  if ((page.IsDlgButtonChecked(id) != 0) != on) page.UserClick(id);
}

// Types the rows of `group` that have a control into the page, in row order, as a
// person would; with `added`, the rows typed before Add instead.
template <class R>
void TypeFields(ui::Dialog& page, const R& r, Fields<R> fields, int group = 0,
                bool added = false) {
  for (const auto& f : fields) {
    if (f.group != group || f.added != added) continue;
    if (f.control == 0 && f.kind != FieldKind::kChoice) continue;
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kName:
      case FieldKind::kCount:
        page.UserTypeText(f.control, r.*std::get<std::string R::*>(f.member));
        break;
      case FieldKind::kFlag:
        SetCheck(page, f.control, r.*std::get<bool R::*>(f.member));
        break;
      case FieldKind::kNumber:
        page.UserTypeText(f.control, std::to_string(r.*std::get<std::int32_t R::*>(f.member)));
        break;
      case FieldKind::kChoice:
        if (!f.buttons.empty())
          page.UserClick(f.buttons[static_cast<size_t>(std::get<ChoiceMember<R>>(f.member).get(r))]);
        break;
      case FieldKind::kNames:
      case FieldKind::kStored:
        break;
    }
  }
}

// The rows typed before Add: the entry's name.
template <class R>
void TypeAddedFields(ui::Dialog& page, const R& r, Fields<R> fields) {
  TypeFields(page, r, fields, 0, true);
}

// Whether two records agree in every row.
template <class R>
bool SameFields(const R& a, const R& b, Fields<R> fields) {
  return FieldsJson(a, fields) == FieldsJson(b, fields);
}

}  // namespace tovik::script
