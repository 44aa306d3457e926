// The browser's events applied to the model: each one checked against what is in front
// (a question takes only its answer, a modal dialog only its own events, a page only
// while it is the sheet's page in front) and against the control (present, shown,
// enabled; nothing typed into a read-only field), then passed on as the user's action.
#include <algorithm>
#include <charconv>

#include "ui/data_exchange.h"
#include "web/render/latin1_text.h"
#include "web/render/web_ui.h"

namespace tovik::web {
namespace {

using ui::ControlKind;

const std::string& Field(const EventFields& fields, const char* name) {
  static const std::string kEmpty;
  auto it = fields.find(name);
  return it == fields.end() ? kEmpty : it->second;
}

bool ToInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<ui::Answer> AnswersOf(ui::Buttons buttons) {
  using A = ui::Answer;
  switch (buttons) {
    case ui::Buttons::Ok:
      return {A::Ok};
    case ui::Buttons::OkCancel:
      return {A::Ok, A::Cancel};
    case ui::Buttons::YesNo:
      return {A::Yes, A::No};
    case ui::Buttons::YesNoCancel:
      return {A::Yes, A::No, A::Cancel};
    case ui::Buttons::RetryCancel:
      return {A::Retry, A::Cancel};
  }
  return {A::Ok};
}

}  // namespace

std::vector<ui::Answer> AnswerButtons(ui::Buttons buttons) { return AnswersOf(buttons); }

void WebUi::Dispatch(const EventFields& fields) {
  const std::string& target = Field(fields, "dialog");
  const std::string& action = Field(fields, "do");
  if (action == "answer") {
    int value = 0;
    if (!ToInt(Field(fields, "value"), value)) return;
    if (target == "notice") {
      notice_.reset();
    } else if (target == "box" && !questions_.empty() && !notice_) {
      Question& q = *questions_.back();
      for (ui::Answer a : AnswersOf(q.request.buttons))
        if (static_cast<int>(a) == value && !q.answer) q.answer = a;
    }
    return;
  }
  if (target.starts_with("w")) {
    // A progress window's buttons work whatever is in front.
    for (auto& view : modeless_)
      if (view->key() == target) ApplyControlEvent(*view, fields);
    return;
  }
  if (notice_ || !questions_.empty()) return;
  if (!modals_.empty()) {
    if (target == modals_.back()->key()) ApplyControlEvent(*modals_.back(), fields);
    return;
  }
  if (!sheet_ || sheet_->Closed()) {
    if (action == "retry" && note_retry_) retry_ = true;
    return;
  }
  if (target == "sheet") {
    int index = -1;
    if (action == "tab" && ToInt(Field(fields, "value"), index) && index >= 0 &&
        index < sheet_->PageCount())
      sheet_->SetActivePage(index);
    else if (action == "ok")
      sheet_->PressOK();
    else if (action == "cancel")
      sheet_->PressCancel();
    else if (action == "help")
      sheet_->PressHelp();
    return;
  }
  const int active = sheet_->ActiveIndex();
  auto page = pages_.find(active);
  if (page != pages_.end() && target == page->second->key())
    ApplyControlEvent(*page->second, fields);
}

bool WebUi::TypedBytes(const std::string& text, bool multi_line, std::string& bytes) {
  std::string refused;
  if (!Utf8ToLatin1(text, bytes, refused)) {
    notice_ =
        ui::MessageRequest(kTitleCharacterRefused,
                           ui::FormatMessage(kMsgCharacterRefused, refused.empty() ? "?" : refused),
                           ui::Icon::Warning, ui::Buttons::Ok);
    return false;
  }
  if (multi_line) {
    // The browser's text areas end lines with LF; the model's edits with CR LF.
    std::string lines;
    for (char c : bytes) {
      if (c == '\r') continue;
      if (c == '\n') lines += '\r';
      lines += c;
    }
    bytes.swap(lines);
  }
  return true;
}

void WebUi::ApplyControlEvent(DialogView& view, const EventFields& fields) {
  ui::Dialog& dialog = view.dialog();
  if (Field(fields, "do") == "close") {
    // A window closed with Escape, as its Cancel would close it.
    if (dialog.IsCreated() && view.key().starts_with("m"))
      dialog.OnCommand(ui::IDCANCEL, ui::Notify::Clicked);
    return;
  }
  int id = 0;
  if (!dialog.IsCreated() || !ToInt(Field(fields, "id"), id) || !dialog.HasControl(id)) return;
  const ui::Control& c = dialog.Ctl(id);
  if (!c.visible || (c.tmpl->style & ui::kHidden)) return;
  const std::string& action = Field(fields, "do");
  const std::string& value = Field(fields, "value");
  const ControlKind kind = c.kind();
  const bool list = kind == ControlKind::ReportList || kind == ControlKind::ListBox;

  // The list's window and filter are the view's own: no change to the model.
  if (list && action == "filter") {
    std::string bytes;
    if (TypedBytes(value, false, bytes)) view.Window(id).SetFilter(bytes);
    return;
  }
  if (list && action == "page") {
    int top = 0;
    if (ToInt(value, top)) view.Window(id).SetTop(top);
    return;
  }
  if (!c.enabled) return;

  if (action == "type" && (kind == ControlKind::Edit || kind == ControlKind::ComboBox)) {
    if (c.tmpl->style & ui::kReadOnly) return;
    std::string bytes;
    if (!TypedBytes(value, (c.tmpl->style & ui::kMultiLine) != 0, bytes)) return;
    if (bytes != c.text) dialog.UserTypeText(id, bytes);
  } else if (action == "click" && (kind == ControlKind::Button || kind == ControlKind::CheckBox ||
                                   kind == ControlKind::RadioButton)) {
    dialog.UserClick(id);
  } else if (action == "dblclick" && (list || kind == ControlKind::Button)) {
    dialog.UserDoubleClick(id);
  } else if (action == "select" &&
             (kind == ControlKind::DropDownList || kind == ControlKind::ComboBox)) {
    int index = -1;
    if (ToInt(value, index) && index >= 0 && index < static_cast<int>(c.items.size()))
      dialog.UserSelectEntry(id, index);
  } else if (action == "row" && list) {
    SelectRow(view, id, fields);
  }
}

// A click on a row (with Ctrl: adds or takes away that row; with Shift: the rows from
// the focused one, among those the filter passes), or the arrow keys moving the focus.
void WebUi::SelectRow(DialogView& view, int id, const EventFields& fields) {
  ui::Dialog& dialog = view.dialog();
  const ui::Control& c = dialog.Ctl(id);
  const ui::ReportListModel& list = c.list;
  int row = -1;
  if (!ToInt(Field(fields, "value"), row) || row < 0 || row >= list.RowCount()) return;
  const bool multi = (c.tmpl->style & ui::kMultiSelect) != 0;
  const bool ctrl = multi && Field(fields, "ctrl") == "1";
  const bool shift = multi && Field(fields, "shift") == "1";
  const bool by_key = Field(fields, "key") == "1";
  ListWindow& window = view.Window(id);

  std::vector<int> rows;
  if (ctrl) {
    rows = list.SelectedRows();
    auto it = std::find(rows.begin(), rows.end(), row);
    if (it != rows.end()) {
      rows.erase(it);
    } else {
      rows.push_back(row);
    }
  } else if (shift && list.FocusedRow() >= 0) {
    int from = window.PositionOf(list, list.FocusedRow());
    int to = window.PositionOf(list, row);
    if (from < 0 || to < 0) {
      rows = {row};
    } else {
      const std::vector<int> passing = window.PassingRows(list);
      for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        if (passing[static_cast<size_t>(i)] != row) rows.push_back(passing[static_cast<size_t>(i)]);
      rows.push_back(row);
    }
  } else {
    rows = {row};
  }
  // The clicked row last: it takes the focus.
  if (c.kind() == ControlKind::ReportList) {
    dialog.UserSelectRows(id, rows, /*mouse_click=*/!by_key);
  } else if (multi) {
    dialog.UserSelectEntries(id, rows);
  } else {
    dialog.UserSelectEntry(id, row);
  }
  window.EnsureVisible(row);
  const std::string focus = view.TakeFocus();
  view.RequestFocus(focus.empty() && dialog.IsCreated() ? view.RowElementId(id, row) : focus);
}

}  // namespace tovik::web
