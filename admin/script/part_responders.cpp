/*
 * Moves the auto responders between the document and their page. The row table drives reading and
 * export, and its "added" and "group" marks split import into the steps the page needs: address
 * and Add, main fields and Set, list files and Set Lists, then the attachments. A page that
 * already agrees is left alone; otherwise every responder is removed and entered anew.
 */
#include "admin/script/part_responders.h"

#include "admin/routing/responders_page.h"
#include "admin/script/part_driving.h"
#include "admin/script/part_fields.h"

namespace tovik::script {
namespace {

using Json = nlohmann::ordered_json;
using P = tovik::CPropPageResponders;
using R = tovik::ResponderRecord;
using K = FieldKind;

// Typed before Set (group 0), before Set Lists (group 1); the attachments one by one.
const Field<R> kRows[] = {
    {.key = "address", .kind = K::kName, .control = P::kIdAddress, .member = &R::address,
     .unique = true, .added = true},
    {.key = "subject", .kind = K::kText, .control = P::kIdSubject, .member = &R::subject},
    {.key = "message_file", .kind = K::kText, .control = P::kIdMessageFile,
     .member = &R::messagePath},
    {.key = "reply_to", .kind = K::kText, .control = P::kIdReplyAddress, .member = &R::replyTo},
    {.key = "subscribe_list", .kind = K::kText, .control = P::kIdSubscribe,
     .member = &R::subscribe, .limit = P::kShortLimit, .group = 1},
    {.key = "unsubscribe_list", .kind = K::kText, .control = P::kIdUnsubscribe,
     .member = &R::unsubscribe, .limit = P::kShortLimit, .group = 1},
    {.key = "attachments", .kind = K::kNames, .control = P::kIdAttachmentPath,
     .member = &R::attachments},
};

}  // namespace

bool ReadRespondersPart(DocumentReader& in, const Json& j, Document& d) {
  if (!j.is_array()) return in.Fail("responders", "expected an array");
  // One set for the whole array: an address repeated in the fourth entry is refused at
  // "responders[3].address".
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < j.size(); ++i) {
    R r;
    if (!ReadRecord<R>(in, j[i], At("responders", i), kRows, r, &seen)) return false;
    d.responders.push_back(std::move(r));
  }
  return true;
}

Json TakeRespondersPart(SiteEdit& s) {
  Json out = Json::array();
  for (const auto& r : s.Page<P>().Responders()) out.push_back(FieldsJson<R>(r, kRows));
  return out;
}

bool MakeRespondersPart(SiteEdit& s, const Document& d) {
  auto& page = s.Page<P>();
  if (FileKept(page)) return RefuseKept(s, page, "responders");
  if (page.Responders() == d.responders) return true;
  if (!s.Show(page)) return false;
  RemoveAllRows(page, P::kIdResponderList, P::kIdRemove);
  for (size_t i = 0; i < d.responders.size(); ++i) {
    const R& r = d.responders[i];
    const std::string path = At("responders", i);
    // Types the address alone, the one row marked as added. The entry has to exist before its
    // other fields are set.
    TypeAddedFields<R>(page, r, kRows);
    page.UserClick(P::kIdAdd);
    bool ok = Watched(s, path, [&] {
      // Group 0 also contains the address and the attachments, but TypeFields skips the first as
      // an added row and types nothing for a list of names.
      TypeFields<R>(page, r, kRows, 0);
      page.UserClick(P::kIdSet);
    });
    if (!ok) return false;
    // The two list files have a button of their own, so they are typed apart from the fields that
    // Set takes.
    TypeFields<R>(page, r, kRows, 1);
    page.UserClick(P::kIdSetLists);
    for (size_t k = 0; k < r.attachments.size(); ++k) {
      // Each attachment has its own watch, so a refusal names the exact one, such as
      // "responders[0].attachments[1]".
      bool added = Watched(s, At(path + ".attachments", k), [&] {
        page.UserTypeText(P::kIdAttachmentPath, r.attachments[k]);
        page.UserClick(P::kIdAttachmentAdd);
      });
      if (!added) return false;
    }
  }
  s.Changed(page);
  return true;
}

}  // namespace tovik::script
