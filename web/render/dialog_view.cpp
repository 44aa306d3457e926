/*
 * Builds the HTML of a dialog from the model's current state, afresh at each call. ControlsHtml
 * starts with the outermost frame; FrameHtml lays out a frame's controls in rows, and ControlHtml
 * writes one control, going back to FrameHtml for the inside of a group box and on to ListHtml for
 * a list. Between calls the list windows and the pending focus live in the view, where observer
 * callbacks and WebUi's event handling change them. Labels, names and focus requests refer to
 * elements by id, so they must build those ids the same way as the markup does.
 */
#include "web/render/dialog_view.h"

#include <set>

#include "web/render/latin1_text.h"

namespace tovik::web {
namespace {

using ui::ControlKind;

// The value is written as it stands: text from the model must have gone through HtmlText first,
// while numbers and element ids can be passed directly.
std::string Attr(const char* name, const std::string& escaped_value) {
  return std::string(" ") + name + "=\"" + escaped_value + "\"";
}

std::string Num(long long n) { return std::to_string(n); }

// An empty label gives false even for these kinds, so that ControlHtml falls back to NameAttribute
// instead of writing an empty label element.
bool HasLabelElement(const ui::ControlTemplate& t) {
  switch (t.kind) {
    case ControlKind::Edit:
    case ControlKind::DropDownList:
    case ControlKind::ComboBox:
    case ControlKind::ReportList:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
      return !WithoutAccessKey(t.label).empty();
    default:
      return false;
  }
}

// These kinds carry their own text in the markup (button text, label, legend or span), so
// ControlHtml gives them no separate accessible name.
bool NamesItself(const ui::ControlTemplate& t) {
  return t.kind == ControlKind::Button || t.kind == ControlKind::CheckBox ||
         t.kind == ControlKind::RadioButton || t.kind == ControlKind::Static ||
         t.kind == ControlKind::GroupBox;
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
      return "group";
    case ControlKind::Static:
      return "static";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Button:
      return "button";
    case ControlKind::CheckBox:
      return "check";
    case ControlKind::RadioButton:
      return "radio";
    case ControlKind::DropDownList:
      return "dropdown";
    case ControlKind::ComboBox:
      return "combo";
    case ControlKind::ReportList:
      return "report";
    case ControlKind::ListBox:
      return "listbox";
    case ControlKind::ProgressBar:
      return "progress";
  }
  // Reached only by a value outside the enumerators above.
  return "static";
}

// Multi-line edits hold CR LF line ends; a text area shows LF.
std::string ToAreaLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb" and a lone CR stays.
    // WebUi::TypedBytes puts the CR back when the text returns.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

// The view keeps a reference and uses it again in its destructor, so the dialog must outlive the
// view.
DialogView::DialogView(ui::Dialog& dialog, std::string key)
    : dialog_(dialog), key_(std::move(key)) {
  dialog_.SetObserver(this);
}

DialogView::~DialogView() {
  // Another view may have registered itself since; its registration must not be cleared from here.
  if (dialog_.Observer() == this) dialog_.SetObserver(nullptr);
}

// Key "p3" and control 12 give "p3-c12"; row 4 of that list is "p3-c12-r4". The row is numbered
// within the whole list, not within the window, so scrolling or filtering does not change its id.
std::string DialogView::ElementId(int id) const { return key_ + "-c" + Num(id); }

std::string DialogView::RowElementId(int id, int row) const {
  return ElementId(id) + "-r" + Num(row);
}

std::string DialogView::TakeFocus() {
  std::string focus = std::move(focus_);
  // A moved-from string has no guaranteed content; the clear makes a second call return empty.
  focus_.clear();
  return focus;
}

std::string DialogView::GroupCaption(int group) const {
  // Group 0 stands for no group. An id that is missing or is not a group box also gives an empty
  // caption, which callers take as the sign to try the next source of a name.
  if (group == 0 || !dialog_.HasControl(group)) return {};
  const ui::Control& box = dialog_.Ctl(group);
  if (box.kind() != ControlKind::GroupBox) return {};
  return WithoutAccessKey(box.text);
}

// Sources are tried from the nearest outwards: the neighbour in the row, the group box, the
// dialog. The ids referred to must match those ControlHtml writes: "-l" is the label beside a
// check box or radio button, while a static text is referred to by its own span.
std::string DialogView::NameAttribute(const ui::ControlTemplate& t,
                                      const ui::ControlTemplate* before) const {
  // A field beside a check box, radio button or text of the same row is named by it.
  if (before && (t.style & ui::kSameRow) &&
      (before->kind == ControlKind::CheckBox || before->kind == ControlKind::RadioButton))
    return Attr("aria-labelledby", ElementId(before->id) + "-l");
  if (before && (t.style & ui::kSameRow) && before->kind == ControlKind::Static)
    return Attr("aria-labelledby", ElementId(before->id));
  std::string name = GroupCaption(t.group);
  if (name.empty()) name = WithoutAccessKey(dialog_.Caption());
  return Attr("aria-label", HtmlText(name));
}

// A dialog not yet created has no controls to draw and gives an empty string.
std::string DialogView::ControlsHtml() {
  if (!dialog_.IsCreated()) return {};
  return FrameHtml(0);
}

std::string DialogView::FrameHtml(int group) {
  const auto& controls = dialog_.Template().controls;
  // A control whose group is no group box of this template, or is the control itself, is drawn in
  // the outermost frame (0). Otherwise the first would be left out, and a box that is its own
  // group would make FrameHtml and ControlHtml call each other without end.
  std::set<int> boxes;
  for (const auto& t : controls)
    if (t.kind == ControlKind::GroupBox) boxes.insert(t.id);
  std::string html;
  bool row_open = false;
  const ui::ControlTemplate* before = nullptr;
  for (const auto& t : controls) {
    const int frame = boxes.count(t.group) && t.group != t.id ? t.group : 0;
    if (frame != group) continue;
    // The first control of a frame opens a row even if its style asks to join one. Clearing
    // `before` at each new row keeps NameAttribute from naming a field after a control in the row
    // above.
    const bool joins = before && (t.style & (ui::kSameRow | ui::kStacked));
    if (!joins) {
      if (row_open) html += "</div>\n";
      html += "<div class=\"row\">";
      row_open = true;
      before = nullptr;
    }
    html += ControlHtml(t, before);
    before = &t;
  }
  if (row_open) html += "</div>\n";
  return html;
}

std::string DialogView::ControlHtml(const ui::ControlTemplate& t,
                                    const ui::ControlTemplate* before) {
  // A template entry without a live control leaves no markup.
  if (!dialog_.HasControl(t.id)) return {};
  const ui::Control& c = dialog_.Ctl(t.id);
  const std::string eid = ElementId(t.id);
  // A hidden control is still written, with its wrapper marked hidden, so its element ids exist in
  // the page.
  const bool shown = c.visible && !(t.style & ui::kHidden);
  std::string common = Attr("id", eid) + Attr("data-id", Num(t.id));
  // In HTML a disabled fieldset disables the fields inside it, so a disabled group box is not
  // marked: its controls keep their own state.
  if (!c.enabled && t.kind != ControlKind::GroupBox) common += " disabled";
  // A tabindex, even -1, would make a static text's span focusable.
  if ((t.style & ui::kNoTabStop) && t.kind != ControlKind::Static) common += " tabindex=\"-1\"";

  std::string html = "<div class=\"ctl " + std::string(KindName(t.kind)) + "\"" +
                     Attr("id", eid + "-w") + (shown ? "" : " hidden") + ">";
  const std::string label = WithoutAccessKey(t.label);
  if (HasLabelElement(t))
    html += "<label" + Attr("for", t.kind == ControlKind::ReportList ? eid + "-grid" : eid) +
            Attr("id", eid + "-label") + ">" + HtmlText(label) + "</label>";
  const std::string name =
      HasLabelElement(t) || NamesItself(t) ? std::string() : NameAttribute(t, before);

  switch (t.kind) {
    case ControlKind::GroupBox:
      // The box's members are drawn inside the fieldset by the recursive call; the outer FrameHtml
      // skips them because their frame is this box.
      html += "<fieldset" + common + "><legend>" + HtmlText(WithoutAccessKey(c.text)) +
              "</legend>\n" + FrameHtml(t.id) + "</fieldset>";
      break;
    case ControlKind::Static:
      if (t.style & ui::kProgramIcon)
        html += "<span" + common + " class=\"program-icon\" aria-hidden=\"true\"></span>";
      else
        html +=
            "<span" + common + " class=\"text\">" + HtmlText(WithoutAccessKey(c.text)) + "</span>";
      break;
    case ControlKind::Edit: {
      std::string attrs = common + name + " data-kind=\"edit\" spellcheck=\"false\"";
      if (t.style & ui::kReadOnly) attrs += " readonly";
      // A limit of 0 means no maxlength. Neither is one written when the text is already longer
      // than the limit, as with 12 bytes under a limit of 10.
      if (c.limit > 0 && c.limit >= c.text.size())
        attrs += Attr("maxlength", Num(static_cast<long long>(c.limit)));
      if (t.style & ui::kMultiLine) {
        // A height of 90 gives 5 rows; 20 gives 1, raised to 2; no height gives 4.
        const int rows = t.height > 0 ? std::max(2, t.height / 18) : 4;
        if (!(t.style & ui::kWrapLines)) attrs += " wrap=\"off\"";
        // A text area drops one line end that follows its start tag: one is given.
        html += "<textarea" + attrs + Attr("rows", Num(rows)) + ">\n" +
                HtmlText(ToAreaLines(c.text)) + "</textarea>";
      } else {
        const bool password = t.style & ui::kPassword;
        html += "<input" + attrs + Attr("type", password ? "password" : "text") +
                Attr("autocomplete", password ? "new-password" : "off") +
                Attr("value", HtmlText(c.text)) + ">";
      }
      break;
    }
    case ControlKind::Button: {
      const bool is_default = (t.style & ui::kDefaultButton) != 0;
      html += "<button type=\"button\"" + common + " data-kind=\"button\"" +
              (is_default ? " data-default=\"1\" class=\"default\"" : "") + ">" +
              HtmlText(WithoutAccessKey(c.text)) + "</button>";
      break;
    }
    case ControlKind::CheckBox:
      // HTML has no attribute for a mixed check box, only a script property, so state 2 is sent as
      // data-mixed.
      html += "<input type=\"checkbox\"" + common + " data-kind=\"check\"" +
              (c.check == 1 ? " checked" : "") + (c.check == 2 ? " data-mixed=\"1\"" : "") +
              "><label" + Attr("for", eid) + Attr("id", eid + "-l") + ">" +
              HtmlText(WithoutAccessKey(c.text)) + "</label>";
      break;
    case ControlKind::RadioButton: {
      // Browsers make radio buttons exclusive by shared name. Buttons 11, 12 and 13 of dialog "m0"
      // all get "m0-g11", from the first of their group; the key keeps apart dialogs that use the
      // same ids.
      const std::vector<int> group = dialog_.RadioGroup(t.id);
      const int first = group.empty() ? t.id : group.front();
      html += "<input type=\"radio\"" + common + Attr("name", key_ + "-g" + Num(first)) +
              " data-kind=\"radio\"" + (c.check ? " checked" : "") + "><label" + Attr("for", eid) +
              Attr("id", eid + "-l") + ">" + HtmlText(WithoutAccessKey(c.text)) + "</label>";
      break;
    }
    case ControlKind::DropDownList: {
      html += "<select" + common + name + " data-kind=\"dropdown\">";
      // Without a selected option the browser would show the first item as chosen. The hidden
      // entry shows an empty field instead, and its value -1 is refused by ApplyControlEvent
      // should it come back.
      if (c.cur_sel < 0 || c.cur_sel >= static_cast<int>(c.items.size()))
        html += "<option value=\"-1\" selected hidden></option>";
      // The value is the item's index, which the "select" action checks against the items.
      for (size_t i = 0; i < c.items.size(); ++i)
        html += "<option" + Attr("value", Num(static_cast<long long>(i))) +
                (static_cast<int>(i) == c.cur_sel ? " selected" : "") + ">" + HtmlText(c.items[i]) +
                "</option>";
      html += "</select>";
      break;
    }
    case ControlKind::ComboBox: {
      html += "<input type=\"text\"" + common + name + " data-kind=\"combo\"" +
              Attr("list", eid + "-items") + " autocomplete=\"off\"" +
              Attr("value", HtmlText(c.text)) + "><datalist" + Attr("id", eid + "-items") + ">";
      for (const std::string& item : c.items)
        html += "<option" + Attr("value", HtmlText(item)) + ">";
      html += "</datalist>";
      break;
    }
    case ControlKind::ProgressBar: {
      // The range may be given with its ends swapped, and an HTML progress bar starts at 0, so the
      // position is clamped and shifted: range 100 to 300 at 150 gives max 200, value 50. Equal
      // ends give max 1, value 0, since max must be above zero.
      const int low = std::min(c.range_min, c.range_max), high = std::max(c.range_min, c.range_max);
      const int pos = std::clamp(c.pos, low, high);
      html += "<progress" + common + name + Attr("max", Num(std::max(1, high - low))) +
              Attr("value", Num(pos - low)) + "></progress>";
      break;
    }
    case ControlKind::ReportList:
    case ControlKind::ListBox: {
      // The name stays unescaped here; ListHtml escapes it where it is written.
      std::string list_name = label;
      if (list_name.empty()) list_name = GroupCaption(t.group);
      if (list_name.empty()) list_name = WithoutAccessKey(dialog_.Caption());
      html += ListHtml(t, list_name);
      break;
    }
  }
  if (!t.suffix.empty())
    html += "<span class=\"suffix\">" + HtmlText(WithoutAccessKey(t.suffix)) + "</span>";
  return html + "</div>";
}

std::string DialogView::ListHtml(const ui::ControlTemplate& t, const std::string& name) {
  const ui::Control& c = dialog_.Ctl(t.id);
  const ui::ReportListModel& list = c.list;
  // The first drawing of a list creates its window here. Update must come before Count, Top and
  // Shown are read, as it refilters and brings the top back into range.
  ListWindow& window = windows_[t.id];
  window.Update(list);
  const std::string eid = ElementId(t.id);
  const bool report = t.kind == ControlKind::ReportList;
  const bool multi = (t.style & ui::kMultiSelect) != 0;
  const std::string id_attr = Num(t.id);
  std::string html = "<div class=\"list\"" + Attr("id", eid) + Attr("data-id", id_attr) + ">";

  // The tools: the filter (report lists), where the window stands, and paging.
  html += "<div class=\"list-tools\">";
  if (report)
    html += "<input type=\"search\" data-kind=\"filter\"" + Attr("data-id", id_attr) +
            Attr("id", eid + "-filter") + Attr("aria-label", "Filter " + HtmlText(name)) +
            Attr("placeholder", "Filter") + Attr("value", HtmlText(window.filter())) + ">";
  const int count = window.Count(), top = window.Top();
  const int shown = static_cast<int>(window.Shown().size());
  // This text is already UTF-8 because of its dash, so it is not passed through HtmlText, which
  // would encode each byte of the dash again. With 120 rows, top 50 and 50 shown it reads "Rows
  // 51–100 of 120".
  std::string where =
      count == 0 ? std::string("No rows")
                 : "Rows " + Num(top + 1) + "\xE2\x80\x93" + Num(top + shown) + " of " + Num(count);
  html += "<span class=\"rows-shown\" aria-live=\"polite\"" + Attr("id", eid + "-where") + ">" +
          where + "</span>";
  if (count > ListWindow::kRowsShown) {
    // The highest top that still fills the window. With 120 rows it is 70: from top 50, "Previous
    // rows" goes to 0 and "Next rows" to 70, not 100.
    const int last = std::max(0, count - ListWindow::kRowsShown);
    struct Step {
      const char* text;
      int to;
      bool enabled;
    } steps[] = {
        {"First rows", 0, top > 0},
        {"Previous rows", std::max(0, top - ListWindow::kRowsShown), top > 0},
        {"Next rows", std::min(last, top + ListWindow::kRowsShown), top < last},
        {"Last rows", last, top < last},
    };
    for (const Step& step : steps)
      html += "<button type=\"button\" data-kind=\"page\"" + Attr("data-id", id_attr) +
              Attr("data-top", Num(step.to)) + (step.enabled ? "" : " disabled") + ">" + step.text +
              "</button>";
  }
  html += "</div>";

  // The row count covers all rows that pass the filter, plus a report's header, not merely those
  // in the markup.
  html += "<table role=\"grid\"" + Attr("id", eid + "-grid") + Attr("data-id", id_attr) +
          " data-kind=\"list\"" + Attr("aria-label", HtmlText(name)) +
          Attr("aria-rowcount", Num(count + (report ? 1 : 0))) +
          (multi ? " aria-multiselectable=\"true\"" : "") +
          (c.enabled ? "" : " aria-disabled=\"true\"") + ">";
  if (report) {
    html += "<thead";
    if (t.style & ui::kNoColumnHeader) html += " class=\"no-header\"";
    html += "><tr aria-rowindex=\"1\">";
    for (int col = 0; col < list.ColumnCount(); ++col)
      html += "<th scope=\"col\">" + HtmlText(list.Column(col).header) + "</th>";
    html += "</tr></thead>";
  }
  html += "<tbody>";
  // A report without columns still gets one cell per row, matching the columns ListWindow::Passes
  // searches.
  const int columns = report ? std::max(1, list.ColumnCount()) : 1;
  // The focused row takes the list's place in the tab order; else the first shown.
  int tab_row = list.FocusedRow();
  bool tab_row_shown = false;
  for (int row : window.Shown()) tab_row_shown |= row == tab_row;
  // If the focused row is filtered out or outside the window, no shown row would have tabindex 0
  // and Tab could not reach the list.
  if (!tab_row_shown && !window.Shown().empty()) tab_row = window.Shown().front();
  // Counts positions among the passing rows from 1. With top 50 the first row shown is 51, or 52
  // in a report, whose header is row 1.
  int index = top;
  for (int row : window.Shown()) {
    ++index;
    const bool selected = list.IsSelected(row);
    html += "<tr" + Attr("id", RowElementId(t.id, row)) + Attr("data-row", Num(row)) +
            Attr("aria-rowindex", Num(index + (report ? 1 : 0))) +
            Attr("aria-selected", selected ? "true" : "false") +
            Attr("tabindex", row == tab_row && !(t.style & ui::kNoTabStop) ? "0" : "-1") + ">";
    for (int col = 0; col < columns; ++col)
      html += "<td>" + HtmlText(list.Text(row, col)) + "</td>";
    html += "</tr>";
  }
  html += "</tbody></table></div>";
  return html;
}

}  // namespace tovik::web
