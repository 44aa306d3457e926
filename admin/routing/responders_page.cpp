/*
 * Lets the user edit the auto responders. HandIn starts reading the file ahead, OnInitDialog takes
 * the finished rows and records, and OnApply writes them back in row order. From then on each row
 * of the responder list is tied to a record through responders_, and the buttons change those
 * records directly, before anything is applied. The input fields are a scratch area: their texts
 * reach a record through one of the Set or Add commands. The two list choices are filled and
 * changed together, and several methods count on their holding the same entries.
 */
#include "admin/routing/responders_page.h"

#include <algorithm>

#include "admin/core/white_space.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageResponders;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  const int who = P::kGroupResponders, reply = P::kGroupReply, files = P::kGroupAttachments,
            lists = P::kGroupLists;
  const unsigned plain_list = ui::kNoColumnHeader | ui::kShowSelectionAlways;
  // FindSortedChoice needs both list choices to keep ui::kSorted, as its halving search fails on
  // entries in another order. The responder list takes several selected rows, which is why the
  // commands below loop over the selection.
  t.controls = {
      ui::GroupBox(who, "When an e-mail is delivered to this address"),
      ui::ReportList(P::kIdResponderList, plain_list | ui::kMultiSelect).In(who).Height(100),
      ui::EditField(P::kIdAddress, "&Full e-mail address").In(who),
      ui::PushButton(P::kIdAdd, "&Add").In(who).SameRow(),
      ui::PushButton(P::kIdRemove, "&Remove").In(who).SameRow(),
      ui::GroupBox(reply,
                   "Reply with the following information (leave blank for no message response)"),
      ui::EditField(P::kIdSubject, "Sub&ject line").In(reply),
      ui::EditField(P::kIdMessageFile, "&Message file").In(reply),
      ui::EditField(P::kIdReplyAddress, "Reply address").In(reply),
      ui::PushButton(P::kIdSet, "&Set").In(reply),
      ui::GroupBox(files, "Attach the following files (leave blank for no message response)"),
      ui::ReportList(P::kIdAttachmentList, plain_list).In(files).Height(70),
      ui::EditField(P::kIdAttachmentPath, "&Netware path and file name").In(files),
      ui::PushButton(P::kIdAttachmentAdd, "&Add").In(files).SameRow(),
      ui::PushButton(P::kIdAttachmentRemove, "&Remove").In(files).SameRow(),
      ui::GroupBox(lists, "Subscribe/Unsubscribe to these lists"),
      ui::ComboBox(P::kIdSubscribe, "Su&bscribe to", ui::kSorted).In(lists),
      ui::ComboBox(P::kIdUnsubscribe, "&Unsubscribe from", ui::kSorted).In(lists),
      ui::PushButton(P::kIdSetLists, "&Set").In(lists),
  };
  return t;
}

// The first attachment equal to `path` without regard to case; npos when none.
size_t FindAttachment(const std::vector<std::string>& attachments, const std::string& path) {
  for (size_t i = 0; i < attachments.size(); ++i)
    if (KeyEquals(attachments[i], path)) return i;
  return std::string::npos;
}

// The first entry of a sorted choice list equal to `text` without regard to case, as
// FindStringExact finds it; -1 when none. The entries are kept in the order of that
// comparison, so equal ones stand together and halving finds the first (the AutoCC
// page's Set marks each mailing list here: a pass over every entry made an import of
// 10,000 AutoCC entries spend 60% of its time in this search).
int FindSortedChoice(const ui::Dialog& page, int id, const std::string& text) {
  const std::vector<std::string>& items = page.Ctl(id).items;
  auto it = std::lower_bound(items.begin(), items.end(), text,
                             [](const std::string& item, const std::string& t) {
                               return platform::CompareIgnoringCase(item, t) < 0;
                             });
  // lower_bound also gives a place for a text that is missing, so the entry found must be
  // compared: among "", "a@x" and "c@x", looking for "b@x" stops at 2, which holds "c@x", and the
  // answer is -1.
  return it != items.end() && platform::EqualsIgnoringCase(*it, text)
             ? static_cast<int>(it - items.begin())
             : -1;
}

}  // namespace

CPropPageResponders::CPropPageResponders() : AdminPage(MakeTemplate()) {
  Bind(kIdResponderList, ui::Notify::ItemClick, [this] { OnClickResponders(); });
  Bind(kIdAdd, ui::Notify::Clicked, [this] { OnAdd(); });
  Bind(kIdRemove, ui::Notify::Clicked, [this] { OnRemove(); });
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
  Bind(kIdSetLists, ui::Notify::Clicked, [this] { OnSetLists(); });
  Bind(kIdAttachmentAdd, ui::Notify::Clicked, [this] { OnAddAttachment(); });
  Bind(kIdAttachmentRemove, ui::Notify::Clicked, [this] { OnRemoveAttachment(); });
}

// The folder and file system are stored before the reading starts, because OnInitDialog uses them
// again. The lambda holds copies of both instead of the page, as it may run on another thread.
void CPropPageResponders::HandIn(const AdminContext& context, const GlobalSettings&) {
  config_dir_ = context.dirs.config;
  fs_ = context.fs;
  file_.UseWriteBehind(context.writes);
  ahead_.Start(
      config_dir_, kRespondFileName, [dir = config_dir_, fs = fs_] { return ReadSetUp(dir, *fs); },
      *fs_);
}

bool CPropPageResponders::OnInitDialog() {
  AdminPage::OnInitDialog();
  // Lets go of records from an earlier creation of the dialog before new rows come in.
  responders_.ReleaseAll();
  auto& list = List(kIdResponderList);
  list.InsertColumn(0, kColumnResponder, 180);
  List(kIdAttachmentList).InsertColumn(0, kColumnAttachment, 600);

  std::vector<std::string> address_texts;
  for (int id : {kIdSubscribe, kIdUnsubscribe}) {
    ResetContent(id);
    // The blank entry is the one SelectEmptyChoice looks up, and it lets the user choose no list.
    AddString(id, "");
  }
  // Two different lists come from the source: MailingListAddresses fills the choices, while
  // AddressListTexts decides which Subscribe and UnSubscribe lines of the file are accepted.
  // Without a source the second stays empty, and the rows are shown with no subscriptions.
  if (source_) {
    const std::vector<std::string> addresses = source_->MailingListAddresses();
    for (int id : {kIdSubscribe, kIdUnsubscribe}) AddStrings(id, addresses);
    address_texts = source_->AddressListTexts();
  }

  SetUp s = ahead_.Take([this] { return ReadSetUp(config_dir_, *fs_); });
  // The records keep their places: the rows' item data still points at them.
  RespondFile file = FinishRespondDraft(std::move(s.draft), address_texts);
  list.AppendRows(std::move(s.rows));
  // Adopt has to receive the same vector buffer the rows were built on, hence the moves all the
  // way from ReadSetUp. A copy at any step would leave the rows pointing at records that are gone.
  responders_.Adopt(std::move(file.responders));
  file_.SetUp(*this, config_dir_, file.status, ahead_.taken(), *fs_);
  return true;
}

// Static, with all it needs passed in, so that it can run away from the page's thread. The rows
// are made after the draft is complete, since they point at its records; returning the result
// keeps the vector's buffer in place.
CPropPageResponders::SetUp CPropPageResponders::ReadSetUp(const std::string& config_dir,
                                                   platform::FileSystem& fs) {
  SetUp s{ReadRespondDraft(config_dir, fs), {}};
  s.rows = RowRecords<ResponderRecord>::RowsOf(s.draft.responders, &ResponderRecord::address);
  return s;
}

bool CPropPageResponders::OnApply() {
  auto& list = List(kIdResponderList);
  // The records get the texts the file gets; with the file written behind, they are
  // trimmed there (they stay the page's alone until the sheet has finished applying).
  std::vector<ResponderRecord*> records = responders_.InRowOrderPointers(list);
  // The work may run after this method has returned, so it captures the folder, the file system
  // and the record pointers by value. The pointers follow the rows from top to bottom, which gives
  // the order in the file.
  bool handed_on = file_.Write(*this, [dir = config_dir_, fs = fs_, records](std::string* error) {
    for (ResponderRecord* r : records) TrimResponderTexts(*r);
    return WriteRespondFile(
        dir, std::vector<const ResponderRecord*>(records.begin(), records.end()), error,
        *fs);
  });
  // Kept (read cut short, or changed by another program and kept): trimmed here.
  if (!handed_on)
    for (ResponderRecord* r : records) TrimResponderTexts(*r);
  return AdminPage::OnApply();
}

// Returns copies in row order, including changes that have not been applied yet.
std::vector<ResponderRecord> CPropPageResponders::Responders() const {
  return responders_.InRowOrder(Ctl(kIdResponderList).list);
}

// Searching one choice is enough, because both hold the same entries. Before the dialog exists
// nothing needs doing: OnInitDialog asks the source for the addresses.
void CPropPageResponders::MailingListMarked(const std::string& address) {
  if (!IsCreated() || FindSortedChoice(*this, kIdSubscribe, address) >= 0) return;
  AddString(kIdSubscribe, address);
  AddString(kIdUnsubscribe, address);
}

// Takes the address out of the choices alone. Records that already subscribe to it or unsubscribe
// from it keep their text.
void CPropPageResponders::MailingListUnmarked(const std::string& address) {
  if (!IsCreated()) return;
  int first = FindSortedChoice(*this, kIdSubscribe, address);
  if (first < 0) return;
  DeleteString(kIdSubscribe, first);
  DeleteString(kIdUnsubscribe, FindSortedChoice(*this, kIdUnsubscribe, address));
}

// Sets the selection and the text, so that neither keeps the former choice. The blank entry is
// looked up by its text and not assumed to stand at a fixed place.
void CPropPageResponders::SelectEmptyChoice(int id) {
  SetCurSel(id, FindStringExact(id, ""));
  SetDlgItemText(id, "");
}

// Also empties the address field, so a caller that needs the typed address must read it first, as
// OnAdd does. The records are not touched.
void CPropPageResponders::ClearFields() {
  List(kIdAttachmentList).DeleteAll();
  for (int id : {kIdSubject, kIdMessageFile, kIdReplyAddress, kIdAddress, kIdAttachmentPath})
    SetDlgItemText(id, "");
  SelectEmptyChoice(kIdSubscribe);
  SelectEmptyChoice(kIdUnsubscribe);
}

void CPropPageResponders::OnClickResponders() {
  auto& attachments = List(kIdAttachmentList);
  attachments.DeleteAll();
  auto& list = List(kIdResponderList);
  // With no row or several rows selected, the attachment list stays empty while the other fields
  // keep their texts, ready to be set on the whole selection.
  if (list.SelectedCount() != 1) return;
  const ResponderRecord* r = responders_.Of(list, list.NextSelected());
  if (!r) return;
  std::vector<std::vector<std::string>> rows;
  for (const auto& path : r->attachments) rows.push_back({path});
  attachments.AppendRows(std::move(rows));
  SetDlgItemText(kIdSubject, r->subject);
  SetDlgItemText(kIdMessageFile, r->messagePath);
  SetDlgItemText(kIdReplyAddress, r->replyTo);
  // The text is set directly, so a subscription is shown even when the choices do not offer that
  // address.
  SetDlgItemText(kIdSubscribe, r->subscribe);
  SetDlgItemText(kIdUnsubscribe, r->unsubscribe);
}

void CPropPageResponders::OnAdd() {
  std::string address = StripWhiteSpace(GetDlgItemText(kIdAddress));
  auto& list = List(kIdResponderList);
  // An empty address or one already in the list ends the command without a message; one that is
  // too long is refused with a message.
  if (address.empty() || list.FindText(address) >= 0) return;
  if (RefuseLongValue(*this, address, kLongestAddress, kMsgAddressLength)) return;
  list.ClearSelection();
  // The new record starts with nothing but its address, and the cleared fields now show just that.
  ClearFields();
  int row = list.InsertRow(list.RowCount(), address);
  list.EnsureVisible(row);
  list.SelectOnly(row);
  list.SetFocusedRow(row);
  ResponderRecord record;
  record.address = address;
  responders_.Give(list, row, std::move(record));
}

void CPropPageResponders::OnRemove() {
  auto& list = List(kIdResponderList);
  const std::vector<int> rows = list.SelectedRows();
  // From the bottom up, because a deletion moves the rows below it: with rows 1 and 3 selected,
  // deleting 1 first would turn 3 into 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) responders_.DeleteRow(list, *row);
  ClearFields();
}

// Stores the three reply texts, blank ones included, in each selected record. The lengths are
// checked inside the loop, so nothing is reported when no row is selected. Spaces around the texts
// stay until the file is applied.
void CPropPageResponders::OnSet() {
  auto input_error = [this](const char* text) {
    MessageBox(text, kTitleInputError, ui::Icon::Warning, ui::Buttons::Ok);
  };
  auto& list = List(kIdResponderList);
  std::string subject = GetDlgItemText(kIdSubject);
  std::string reply = GetDlgItemText(kIdReplyAddress);
  std::string path = GetDlgItemText(kIdMessageFile);
  const std::vector<int> rows = list.SelectedRows();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    ResponderRecord* r = responders_.Of(list, *row);
    if (!r) continue;
    // Each text is stored as soon as it passes; a later failure keeps what was stored.
    if (subject.size() > kShortLimit) return input_error(kMsgSubjectLength);
    r->subject = subject;
    if (reply.size() > kShortLimit) return input_error(kMsgReplyLength);
    r->replyTo = reply;
    if (path.size() > kPathLimit) return input_error(kMsgMessagePathLength);
    r->messagePath = path;
  }
}

void CPropPageResponders::OnSetLists() {
  auto& list = List(kIdResponderList);
  std::string subscribe = GetDlgItemText(kIdSubscribe);
  std::string unsubscribe = GetDlgItemText(kIdUnsubscribe);
  for (int row = list.NextSelected(); row >= 0; row = list.NextSelected(row)) {
    ResponderRecord* r = responders_.Of(list, row);
    if (!r) continue;
    // Each text is judged by itself: one over the limit is skipped without a message, and the
    // other is still stored. A blank text removes the subscription.
    if (subscribe.size() <= kShortLimit) r->subscribe = subscribe;
    if (unsubscribe.size() <= kShortLimit) r->unsubscribe = unsubscribe;
  }
}

void CPropPageResponders::OnAddAttachment() {
  std::string path = StripWhiteSpace(GetDlgItemText(kIdAttachmentPath));
  if (path.empty()) return;
  if (path.size() > kPathLimit) {
    MessageBox(kMsgAttachmentLength, kTitleInputError, ui::Icon::Warning, ui::Buttons::Ok);
    return;
  }
  auto& shown = List(kIdAttachmentList);
  if (shown.FindText(path) >= 0) return;
  shown.ClearSelection();
  // Cleared once the path has passed the checks, even if no record takes it below.
  SetDlgItemText(kIdAttachmentPath, "");
  auto& list = List(kIdResponderList);
  bool received = false;
  const std::vector<int> rows = list.SelectedRows();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    ResponderRecord* r = responders_.Of(list, *row);
    // Compared without regard to case, record by record. With two responders selected of which one
    // already has the path, just the other gets it.
    if (!r || FindAttachment(r->attachments, path) != std::string::npos) continue;
    r->attachments.push_back(path);
    received = true;
  }
  // A row is added to the shown list only if at least one record took the path, so the list does
  // not show a file that was stored nowhere.
  if (!received) return;
  int row = shown.InsertRow(shown.RowCount(), path);
  shown.EnsureVisible(row);
  shown.SelectOnly(row);
  shown.SetFocusedRow(row);
}

void CPropPageResponders::OnRemoveAttachment() {
  auto& list = List(kIdResponderList);
  ResponderRecord* r = responders_.Of(list, list.NextSelected());
  if (!r) return;
  auto& shown = List(kIdAttachmentList);
  // Runs upwards so that deleting a row leaves the numbers of those still to be visited unchanged.
  for (int row = shown.RowCount() - 1; row >= 0; --row) {
    if (!shown.IsSelected(row)) continue;
    // The record's entry is found by text, not by row number. One match is erased per deleted row,
    // so if the file listed a path twice, removing one row leaves the other entry in place.
    size_t at = FindAttachment(r->attachments, shown.Text(row));
    if (at != std::string::npos) r->attachments.erase(r->attachments.begin() + at);
    shown.DeleteRow(row);
  }
}

std::vector<std::pair<std::string, std::string>> CPropPageResponders::DumpState() const {
  std::vector<std::pair<std::string, std::string>> out;
  // Before creation there are no list rows to read the records from.
  if (!IsCreated()) return out;
  int n = 0;
  for (const auto& r : Responders()) {
    std::string text = r.address + "; subject " + r.subject + "; message " + r.messagePath +
                       "; reply to " + r.replyTo + "; subscribe " + r.subscribe + "; unsubscribe " +
                       r.unsubscribe;
    for (const auto& path : r.attachments) text += "; attach " + path;
    // Rows are numbered from 1 here, while the file counts from 0: "responder 1" is the row
    // written with index 0.
    out.push_back({"responder " + std::to_string(++n), text});
  }
  if (file_.kept()) out.push_back({"file", "cut short; kept as it is"});
  return out;
}

}  // namespace tovik
