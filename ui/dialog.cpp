/*
 * Keeps a dialog's controls as plain data and lets a renderer or a test act on them. Create builds
 * the live controls from the template and loads them through OnInitDialog. The User calls skip
 * disabled controls, change the state first and then send a notification through OnCommand, which
 * runs the bound handler or the default for OK and Cancel. The other setters change state without
 * sending a notification; they report to the observer, if there is one, so that it can redraw.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ascii_case.h"
#include "ui/data_exchange.h"
#include "ui/dialog_observer.h"

namespace ui {

Dialog::Dialog(DialogTemplate tmpl) : template_(std::move(tmpl)) {}

Dialog::~Dialog() = default;

bool Dialog::Create() {
  // Bound handlers are not cleared here or in Destroy, so they can be bound before Create and last
  // through a second one.
  controls_.clear();
  by_id_.clear();
  for (const auto& t : template_.controls) {
    auto c = std::make_unique<Control>();
    // The control points into template_, so the template's list of controls must not change while
    // the dialog is in use.
    c->tmpl = &t;
    c->text = t.text;
    c->items = t.items;
    c->enabled = !(t.style & kDisabled);
    c->visible = !(t.style & kHidden);
    c->list.Attach(observer_, t.id);
    // The controls are held by pointer, so these map entries stay valid as controls_ grows. If two
    // template entries share an id, lookups find the later one.
    by_id_[t.id] = c.get();
    controls_.push_back(std::move(c));
  }
  // The state is reset before OnInitDialog runs, so an EndDialog called from there is not wiped
  // out.
  created_ = true;
  ended_ = false;
  result_ = 0;
  focus_id_ = 0;
  return OnInitDialog();
}

void Dialog::Destroy() {
  created_ = false;
  controls_.clear();
  by_id_.clear();
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

bool Dialog::UpdateData(bool save) {
  // Each pass gets a new DataExchange, so a failure in one does not block the next.
  DataExchange dx(*this, save);
  DoDataExchange(dx);
  return !dx.failed();
}

void Dialog::OnOK() {
  // When a check fails the dialog stays open, with the message already shown and the focus on the
  // field.
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Only records the result and tells the observer; the controls stay readable until Destroy or the
// next Create.
void Dialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  if (observer_) observer_->DialogEnded(result);
}

void Dialog::Bind(int id, Notify code, std::function<void()> handler) {
  // A second Bind for the same id and code replaces the first handler.
  handlers_[{id, code}] = std::move(handler);
}

void Dialog::OnCommand(int id, Notify code) {
  auto it = handlers_.find({id, code});
  // A handler bound to a click on IDOK or IDCANCEL replaces the default, so it has to call OnOK or
  // OnCancel itself if the dialog is to close that way.
  if (it != handlers_.end()) {
    it->second();
    return;
  }
  if (code == Notify::Clicked && id == IDOK) OnOK();
  if (code == Notify::Clicked && id == IDCANCEL) OnCancel();
}

void Dialog::UserTypeText(int id, std::string_view text) {
  Control& c = Ctl(id);
  if (!c.enabled || (c.tmpl->style & kReadOnly)) return;
  // The text is the whole new content of the field, not an addition to it.
  c.text = std::string(text);
  if (c.limit && c.text.size() > c.limit) c.text.resize(c.limit);
  OnCommand(id, Notify::EditChange);
}

void Dialog::UserClick(int id) {
  Control& c = Ctl(id);
  if (!c.enabled) return;
  if (c.kind() == ControlKind::CheckBox) {
    // The state changes before Clicked is sent, so the handler already reads the new one.
    c.check = c.check ? 0 : 1;
    Changed(id);
  } else if (c.kind() == ControlKind::RadioButton) {
    CheckRadioButton(id);
  }
  focus_id_ = id;
  OnCommand(id, Notify::Clicked);
}

void Dialog::UserDoubleClick(int id) {
  if (!Ctl(id).enabled) return;
  OnCommand(id, Notify::DoubleClicked);
}

void Dialog::UserSelectEntry(int id, int index) {
  Control& c = Ctl(id);
  if (!c.enabled) return;
  if (c.kind() == ControlKind::ListBox) {
    c.list.UserSetSelection({index}, index);
  } else {
    // An index outside the list clears the selection, and a combo box then keeps its text.
    c.cur_sel = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
    if (c.kind() == ControlKind::ComboBox && c.cur_sel >= 0) c.text = c.items[c.cur_sel];
  }
  OnCommand(id, Notify::SelChange);
}

void Dialog::UserSelectEntries(int id, const std::vector<int>& rows) {
  Control& c = Ctl(id);
  if (!c.enabled) return;
  std::vector<int> chosen = rows;
  // A list without multiple selection keeps the first row given: {3, 5} becomes {3}.
  if (!(c.tmpl->style & kMultiSelect) && chosen.size() > 1) chosen.resize(1);
  c.list.UserSetSelection(chosen, chosen.empty() ? -1 : chosen.back());
  OnCommand(id, Notify::SelChange);
}

void Dialog::UserSelectRows(int id, const std::vector<int>& rows, bool mouse_click) {
  Control& c = Ctl(id);
  if (!c.enabled) return;
  std::vector<int> chosen = rows;
  if (!(c.tmpl->style & kMultiSelect) && chosen.size() > 1) chosen.resize(1);
  // The second argument is the last row chosen, or -1 when the selection is now empty.
  c.list.UserSetSelection(chosen, chosen.empty() ? -1 : chosen.back());
  OnCommand(id, Notify::ItemChanged);
  if (mouse_click) OnCommand(id, Notify::ItemClick);
}

void Dialog::UserChooseMenuCommand(int id) {
  // Menu commands have no control, so the id is looked up in the template and not through Ctl,
  // which would throw.
  for (const MenuCommand& command : template_.system_menu) {
    if (command.id != id) continue;
    OnCommand(id, Notify::MenuCommand);
    return;
  }
}

// Throws for an unknown id, and for every id before Create or after Destroy, when the map is
// empty. The accessors built on it do the same.
Control& Dialog::Ctl(int id) {
  auto it = by_id_.find(id);
  if (it == by_id_.end())
    throw std::logic_error("dialog '" + template_.caption + "' has no control " + std::to_string(id));
  return *it->second;
}

// The cast lets both versions share one lookup, which changes nothing.
const Control& Dialog::Ctl(int id) const { return const_cast<Dialog*>(this)->Ctl(id); }

bool Dialog::HasControl(int id) const { return by_id_.count(id) != 0; }

std::string Dialog::GetDlgItemText(int id) const { return Ctl(id).text; }

void Dialog::SetDlgItemText(int id, std::string_view text) {
  Ctl(id).text = std::string(text);
  Changed(id);
}

int Dialog::IsDlgButtonChecked(int id) const { return Ctl(id).check; }

void Dialog::CheckDlgButton(int id, int check) {
  Ctl(id).check = check;
  Changed(id);
}

void Dialog::CheckRadioButton(int id) {
  for (int other : RadioGroup(id)) {
    Control& c = Ctl(other);
    int want = other == id ? 1 : 0;
    // Only buttons whose state differs are written and reported, so checking the current one again
    // causes no redraw.
    if (c.check != want) {
      c.check = want;
      Changed(other);
    }
  }
}

void Dialog::EnableControl(int id, bool enabled) {
  Ctl(id).enabled = enabled;
  Changed(id);
}

void Dialog::ShowControl(int id, bool visible) {
  Ctl(id).visible = visible;
  Changed(id);
}

void Dialog::LimitText(int id, size_t characters) {
  Ctl(id).limit = characters;
  Changed(id);
}

void Dialog::GotoDlgCtrl(int id) {
  // The focus is recorded even without an observer, so FocusId works in a dialog that is not
  // drawn.
  focus_id_ = id;
  if (observer_) observer_->FocusRequested(id);
}

void Dialog::SetEditSel(int id, int start, int end) {
  if (observer_) observer_->EditSelectionRequested(id, start, end);
}

void Dialog::RedrawControl(int id) {
  if (observer_) observer_->Redraw(id);
}

int Dialog::AddString(int id, std::string text) {
  Control& c = Ctl(id);
  int index = static_cast<int>(c.items.size());
  if (c.tmpl->style & kSorted) {
    // The search needs the existing items in order. Create copies the template's items as they
    // stand, so a sorted list must come with sorted ones.
    auto it = std::upper_bound(c.items.begin(), c.items.end(), text,
                               [](const std::string& a, const std::string& b) {
                                 return platform::CompareIgnoringCase(a, b) < 0;
                               });
    index = static_cast<int>(it - c.items.begin());
  }
  c.items.insert(c.items.begin() + index, std::move(text));
  // Keeps the same entry selected: with "a" and "C" and the selection on "C" at 1, adding "B" at 1
  // moves it to 2. A selection of -1 is never moved, as index is at least 0.
  if (c.cur_sel >= index) ++c.cur_sel;
  Changed(id);
  return index;
}

void Dialog::AddStrings(int id, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  Control& c = Ctl(id);
  const size_t old_size = c.items.size();
  c.items.insert(c.items.end(), texts.begin(), texts.end());
  if (c.tmpl->style & kSorted) {
    auto less = [](const std::string& a, const std::string& b) {
      return platform::CompareIgnoringCase(a, b) < 0;
    };
    // Taken after the insert, which can move the storage and invalidate earlier iterators.
    const auto added = c.items.begin() + static_cast<std::ptrdiff_t>(old_size);
    // Each text goes after the equal ones before it, as one AddString after another
    // would put it: the new texts in a stable order, merged after equal old ones. The
    // selection moves down by the new texts before it.
    if (c.cur_sel >= 0) {
      const std::string& selected = c.items[static_cast<size_t>(c.cur_sel)];
      // Counted before the sort and merge, while the reference still names the selected text. With
      // "b" and "d" and the selection on "d" at 1, adding "c", "a" and "D" counts two smaller
      // texts and gives 3, its place in a, b, c, d, D.
      c.cur_sel += static_cast<int>(
          std::count_if(added, c.items.end(), [&](const std::string& t) { return less(t, selected); }));
    }
    if (!std::is_sorted(added, c.items.end(), less)) std::stable_sort(added, c.items.end(), less);
    std::inplace_merge(c.items.begin(), added, c.items.end(), less);
  }
  Changed(id);
}

void Dialog::ResetContent(int id) {
  Control& c = Ctl(id);
  c.items.clear();
  c.cur_sel = -1;
  Changed(id);
}

int Dialog::GetCount(int id) const { return static_cast<int>(Ctl(id).items.size()); }

int Dialog::GetCurSel(int id) const { return Ctl(id).cur_sel; }

void Dialog::SetCurSel(int id, int index) {
  Control& c = Ctl(id);
  c.cur_sel = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
  if (c.kind() == ControlKind::ComboBox && c.cur_sel >= 0) c.text = c.items[c.cur_sel];
  Changed(id);
}

std::string Dialog::GetLBText(int id, int index) const {
  const Control& c = Ctl(id);
  return (index >= 0 && index < static_cast<int>(c.items.size())) ? c.items[index] : std::string();
}

int Dialog::FindStringExact(int id, std::string_view text) const {
  const Control& c = Ctl(id);
  for (size_t i = 0; i < c.items.size(); ++i)
    if (platform::EqualsIgnoringCase(c.items[i], text)) return static_cast<int>(i);
  return -1;
}

void Dialog::DeleteString(int id, int index) {
  Control& c = Ctl(id);
  if (index < 0 || index >= static_cast<int>(c.items.size())) return;
  c.items.erase(c.items.begin() + index);
  // Deleting the selected entry clears the selection; deleting an earlier one shifts it, so 3
  // becomes 2 when entry 1 goes.
  if (c.cur_sel == index)
    c.cur_sel = -1;
  else if (c.cur_sel > index)
    --c.cur_sel;
  Changed(id);
}

ReportListModel& Dialog::List(int id) { return Ctl(id).list; }

void Dialog::SetRange(int id, int low, int high) {
  Control& c = Ctl(id);
  c.range_min = low;
  c.range_max = high;
  Changed(id);
}

void Dialog::SetPos(int id, int pos) {
  Ctl(id).pos = pos;
  Changed(id);
}

std::vector<int> Dialog::RadioGroup(int id) const {
  // The group runs over consecutive radio buttons of the template.
  const auto& cs = template_.controls;
  size_t at = 0;
  while (at < cs.size() && cs[at].id != id) ++at;
  // An id that is not a radio button of the template forms a group of its own.
  if (at == cs.size() || cs[at].kind != ControlKind::RadioButton) return {id};
  size_t first = at;
  // Walks back to the button marked as group start, or to the first of the run if none is marked.
  // With buttons 10 to 14 and starts at 10 and 13, id 12 leads back to 10, and the loop below
  // stops before 13, giving 10, 11 and 12.
  while (first > 0 && !(cs[first].style & kGroupStart) &&
         cs[first - 1].kind == ControlKind::RadioButton)
    --first;
  std::vector<int> out;
  for (size_t i = first; i < cs.size() && cs[i].kind == ControlKind::RadioButton; ++i) {
    if (i > first && (cs[i].style & kGroupStart)) break;
    out.push_back(cs[i].id);
  }
  return out;
}

Answer Dialog::MessageBox(const std::string& text, const std::string& title, Icon icon,
                          Buttons buttons) {
  // Attach must have been called first, as ui_ is null until then.
  return ui_->MessageBox({title, text, icon, buttons});
}

void Dialog::SetObserver(DialogObserver* observer) {
  observer_ = observer;
  // Lists that already exist are given the new observer here; Create does it for those built
  // later.
  for (auto& c : controls_) c->list.Attach(observer_, c->id());
}

void Dialog::Changed(int id) {
  if (observer_) observer_->ControlChanged(id);
}

}  // namespace ui
