// The view the browser shows: the sheet (its tabs in tab order, named by the pages'
// captions, the page in front, OK, Cancel and Help), then whatever stands over it: the
// modal dialogs, the progress window and the question the handlers wait on, each named
// by its title. What lies under a modal window is marked inert.
#include "web/render/latin1_text.h"
#include "web/render/web_ui.h"

namespace tovik::web {
namespace {

// Gives the word that QuestionHtml uses both in the CSS class ("icon-Warning") and as the spoken
// label. None, or a value outside the enum, gives nullptr, and the caller then leaves the icon
// out.
const char* IconName(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Question:
      return "Question";
    case ui::Icon::Error:
      return "Error";
    case ui::Icon::Information:
      return "Information";
    case ui::Icon::Warning:
      return "Warning";
    case ui::Icon::None:
      break;
  }
  return nullptr;
}

// Message texts break lines with CR LF; the page shows them with LF (white space kept).
std::string MessageLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR, also
    // one at the very end, is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

const char* AnswerText(ui::Answer answer) {
  switch (answer) {
    case ui::Answer::Ok:
      return "OK";
    case ui::Answer::Cancel:
      return "Cancel";
    case ui::Answer::Retry:
      return "Retry";
    case ui::Answer::Yes:
      return "Yes";
    case ui::Answer::No:
      return "No";
  }
  return "OK";
}

std::string WebUi::Hidden(const char* name, const std::string& value) const {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + HtmlUtf8(value) +
         "\">";
}

// Builds the layers from the bottom up and lets the upper ones overwrite the focus, which is why
// the state element is put in front only at the end. The focus is an element id; it stays empty
// when no layer names one.
std::string WebUi::ViewHtml(bool busy) {
  const bool question = notice_.has_value() || !questions_.empty();
  const bool sheet_open = sheet_ && !sheet_->Closed();
  // Between two sheets (writing, reading again) the browser asks again until one is up.
  if (!sheet_open && !question && modals_.empty() && !note_retry_) busy = true;
  std::string body;
  std::string focus;
  if (sheet_open) {
    body += SheetHtml(question || !modals_.empty());
    auto page = pages_.find(sheet_->ActiveIndex());
    if (page != pages_.end()) focus = page->second->TakeFocus();
  } else {
    body += "<section class=\"note\"" + std::string(question || !modals_.empty() ? " inert" : "") +
            "><p role=\"status\">" + HtmlUtf8(note_) + "</p>";
    if (note_retry_)
      body += "<form method=\"post\" action=\"/sheet/event\">" + Hidden("csrf", csrf_) +
              Hidden("dialog", "note") + "<button type=\"submit\" name=\"do\" value=\"retry\">" +
              "Try again</button></form>";
    body += "</section>\n";
  }
  for (size_t i = 0; i < modals_.size(); ++i) {
    // The topmost modal alone stays usable, and only while no question is up. With two open, index
    // 0 gives 1 < 2 and is covered; index 1 gives 2 < 2 and is not.
    const bool covered = question || i + 1 < modals_.size();
    body += DialogBoxHtml(*modals_[i], "modal", covered);
    std::string f = modals_[i]->TakeFocus();
    // The last modal replaces the focus even with an empty string; otherwise the focus could stay
    // on a control of the page or dialog it covers.
    if (!f.empty() || i + 1 == modals_.size()) focus = f;
  }
  // A modeless window goes inert under a question but not under a modal dialog, and it does not
  // take the focus.
  for (auto& view : modeless_) body += DialogBoxHtml(*view, "modeless", question);
  // Only the innermost question is drawn; outer ones keep waiting in questions_ and show again
  // once it is removed.
  if (!questions_.empty()) body += QuestionHtml(*questions_.back(), "box");
  if (notice_) body += QuestionHtml(Question{*notice_, std::nullopt}, "notice", /*utf8=*/true);
  // The notice is drawn last, over any box, so it gets the focus first. The ids are those
  // QuestionHtml forms as key plus "-default".
  if (notice_)
    focus = "notice-default";
  else if (!questions_.empty())
    focus = "box-default";
  return "<div id=\"view-state\" hidden data-focus=\"" + HtmlUtf8(focus) + "\" data-busy=\"" +
         (busy ? "1" : "0") + "\"></div>\n" + body;
}

std::string WebUi::SheetHtml(bool inert) {
  ui::PropertySheet& sheet = *sheet_;
  const int active = sheet.ActiveIndex();
  const std::string caption = HtmlText(sheet.Caption());
  std::string html = "<section class=\"sheet\" aria-labelledby=\"sheet-title\"" +
                     std::string(inert ? " inert" : "") + ">\n<h1 id=\"sheet-title\">" + caption +
                     "</h1>\n";
  // The tabs are plain submit buttons: pressing the third posts dialog=sheet, do=tab, value=2, the
  // page's index.
  html += "<form class=\"tabs\" role=\"tablist\" aria-label=\"" + caption +
          "\" method=\"post\" action=\"/sheet/event\">" + Hidden("csrf", csrf_) +
          Hidden("dialog", "sheet") + Hidden("do", "tab");
  for (int i = 0; i < sheet.PageCount(); ++i) {
    const bool selected = i == active;
    // Only the selected tab is in the Tab key's order (tabindex 0) and refers to the panel, since
    // the markup holds just the active page.
    html += "<button type=\"submit\" role=\"tab\" name=\"value\" value=\"" + std::to_string(i) +
            "\" id=\"tab-" + std::to_string(i) + "\" data-tab=\"" + std::to_string(i) +
            "\" aria-selected=\"" + (selected ? "true" : "false") + "\" tabindex=\"" +
            (selected ? "0" : "-1") + "\"" + (selected ? " aria-controls=\"page\"" : "") + ">" +
            HtmlText(sheet.Page(i).Caption()) + "</button>";
  }
  html += "</form>\n";
  // A page has a view only after PageCreated has run for its index; until then the panel stays
  // empty. find() is used because operator[] would insert a null view.
  auto page = pages_.find(active);
  html += "<div role=\"tabpanel\" id=\"page\" class=\"page\" aria-labelledby=\"tab-" +
          std::to_string(active) + "\"";
  if (page != pages_.end()) {
    html += " data-dialog=\"" + page->second->key() + "\">\n" + page->second->ControlsHtml();
  } else {
    html += ">";
  }
  html += "</div>\n";
  html += "<form class=\"sheet-buttons\" method=\"post\" action=\"/sheet/event\">" +
          Hidden("csrf", csrf_) + Hidden("dialog", "sheet") +
          "<button type=\"submit\" name=\"do\" value=\"ok\" id=\"sheet-ok\" class=\"default\">OK"
          "</button><button type=\"submit\" name=\"do\" value=\"cancel\" id=\"sheet-cancel\">Cancel"
          "</button><button type=\"submit\" name=\"do\" value=\"help\" id=\"sheet-help\">Help"
          "</button></form>\n</section>\n";
  return html;
}

// The key, such as "m0", is the stem of the title's id and also goes into data-dialog. role_class
// is compared as a std::string because == on two char pointers would compare addresses.
std::string WebUi::DialogBoxHtml(DialogView& view, const char* role_class, bool inert) {
  const std::string& key = view.key();
  std::string html = std::string("<div class=\"backdrop ") + role_class + "\"" +
                     (inert ? " inert" : "") + "><div role=\"dialog\" aria-modal=\"" +
                     (std::string(role_class) == "modal" ? "true" : "false") +
                     "\" aria-labelledby=\"" + key + "-title\" class=\"window\" data-dialog=\"" +
                     key + "\"><h2 id=\"" + key + "-title\">" + HtmlText(view.dialog().Caption()) +
                     "</h2>\n" + view.ControlsHtml() + "</div></div>\n";
  return html;
}

std::string WebUi::QuestionHtml(const Question& q, const std::string& key, bool utf8) {
  const ui::MessageRequest& r = q.request;
  const std::vector<ui::Answer> answers = AnswerButtons(r.buttons);
  // The first button is the default when the request names none. front() is evaluated even when it
  // does name one, so the set must have at least one button.
  const ui::Answer default_answer = r.default_answer.value_or(answers.front());
  const ui::Answer escape = EscapeAnswer(r.buttons);
  std::string html =
      "<div class=\"backdrop question\"><div role=\"alertdialog\" aria-modal=\"true\" "
      "class=\"window\" aria-labelledby=\"" +
      key + "-title\" aria-describedby=\"" + key + "-text\" data-dialog=\"" + key + "\"><h2 id=\"" +
      key + "-title\">" + HtmlText(r.title) + "</h2>\n<div class=\"message\">";
  if (const char* icon = IconName(r.icon))
    html += std::string("<span class=\"icon icon-") + icon + "\" role=\"img\" aria-label=\"" +
            icon + "\"></span>";
  html += "<p id=\"" + key + "-text\" class=\"text\">" +
          (utf8 ? HtmlUtf8(r.text) : HtmlText(MessageLines(r.text))) + "</p></div>";
  html += "<form class=\"answers\" method=\"post\" action=\"/sheet/event\">" +
          Hidden("csrf", csrf_) + Hidden("dialog", key) + Hidden("do", "answer");
  for (ui::Answer a : answers) {
    const int value = static_cast<int>(a);
    html += "<button type=\"submit\" name=\"value\" value=\"" + std::to_string(value) + "\"";
    // The id is the one ViewHtml names as the focus. A single OK button gets both this and the
    // escape mark.
    if (a == default_answer)
      html += " id=\"" + key + "-default\" class=\"default\" data-default=\"1\"";
    if (a == escape) html += " data-escape=\"1\"";
    html += std::string(">") + AnswerText(a) + "</button>";
  }
  html += "</form></div></div>\n";
  return html;
}

}  // namespace tovik::web
