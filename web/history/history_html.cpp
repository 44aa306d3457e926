/*
 * Builds the history's pages as strings: the list, one change, a revert's result and plain
 * messages. The builders escape the values they put in, then Document wraps the finished body;
 * nothing here reads files, takes locks or keeps state. The page count and index come in ready
 * from HistoryHost::List, which also uses ListedFiles for its file filter.
 */
#include "web/history/history_html.h"

#include <algorithm>
#include <cstdio>

#include "web/render/latin1_text.h"
#include "web/server/html_escape.h"
#include "web/server/history_pages.h"

namespace tovik::web {
namespace {

// The title is escaped here and so must come in raw; the body goes in as it stands, so every value
// in it must be escaped already.
std::string Document(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         EscapeHtml(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/assets/tovik.css\">\n</head>\n<body>\n"
         "<main>\n" +
         body + "</main>\n</body>\n</html>\n";
}

const char kBackToHistory[] = "<p><a href=\"/history\">Back to the history</a></p>\n";

// A value for a link's query: everything but letters, digits and "-_." %-escaped.
std::string QueryValue(const std::string& value) {
  std::string out;
  // Taken as unsigned: a byte from 0x80 up could otherwise print as a negative int, in more than
  // two digits. The UTF-8 bytes C3 A9 give %C3%A9, a space %20.
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string PageLink(const HistoryListPage& page, int index, const char* text) {
  // Values are percent-escaped first, so an & in a filter cannot begin another field; the whole
  // address is then escaped for the attribute. Index 1 gives page=2, and HistoryHost::List takes
  // the 1 off again.
  std::string href = "/history?file=" + QueryValue(page.file_filter) +
                     "&who=" + QueryValue(page.who_filter) +
                     "&page=" + std::to_string(index + 1);
  return "<a href=\"" + EscapeHtml(href) + "\">" + text + "</a>";
}

// Escapes each line itself, so callers hand over raw text.
std::string TextList(const std::vector<std::string>& lines, const std::string& suffix = {}) {
  std::string out = "<ul>\n";
  for (const std::string& line : lines) out += "<li>" + HtmlText(line) + HtmlUtf8(suffix) + "</li>\n";
  return out + "</ul>\n";
}

std::string Kept(const history::RevertPlan& plan) {
  if (plan.kept.empty()) return {};
  return "<p>Left in place (a revert removes no directory or mailbox):</p>\n" + TextList(plan.kept);
}

}  // namespace

std::vector<std::string> ListedFiles(const history::Entry& entry) {
  std::vector<std::string> files;
  for (const history::Item& item : entry.items) {
    std::string shown = item.kind == history::Item::Kind::kFile ? item.path : item.path + "/";
    // Several items may give one shown path; it is listed once, at its first place. The slash is
    // part of the comparison, so a file and a directory of the same path stay apart.
    if (std::find(files.begin(), files.end(), shown) == files.end()) files.push_back(shown);
  }
  return files;
}

std::string HistoryListHtml(const std::string& user, const HistoryListPage& page) {
  std::string body = "<h1>History</h1>\n<p>Logged in as <strong>" + HtmlUtf8(user) +
                     "</strong>. <a href=\"/\">Back to the sheet</a></p>\n";
  // A GET form, so the filters land in the address, where PageLink repeats them. It sends no page
  // field: a new filter starts at the first page.
  body +=
      "<form method=\"get\" action=\"/history\" role=\"search\">\n"
      "<label for=\"file\">File</label>\n<input id=\"file\" name=\"file\" type=\"search\" "
      "value=\"" +
      EscapeHtml(page.file_filter) +
      "\">\n<label for=\"who\">Who</label>\n<input id=\"who\" name=\"who\" type=\"search\" "
      "value=\"" +
      EscapeHtml(page.who_filter) + "\">\n<button type=\"submit\">Filter</button>\n</form>\n";
  if (!page.note.empty()) body += "<p class=\"error\" role=\"alert\">" + HtmlText(page.note) + "</p>\n";
  body += "<p>" + std::to_string(page.matching) +
          (page.matching == 1 ? " change" : " changes") + ", newest first.</p>\n";
  body +=
      "<table>\n<caption>Changes</caption>\n<thead><tr><th scope=\"col\">ID</th>"
      "<th scope=\"col\">Time (UTC)</th><th scope=\"col\">Who</th><th scope=\"col\">Program</th>"
      "<th scope=\"col\">Files</th></tr></thead>\n<tbody>\n";
  for (const history::Entry& e : page.entries) {
    std::string files;
    for (const std::string& f : ListedFiles(e)) files += (files.empty() ? "" : " ") + HtmlText(f);
    if (!e.complete) files += " (incomplete)";
    // The identifier has been checked for its form: digits and '-'.
    body += "<tr><td><a href=\"" + std::string(kHistoryPath) + "/" + EscapeHtml(e.id) + "\">" +
            EscapeHtml(e.id) + "</a></td><td>" + HtmlText(e.time) + "</td><td>" +
            HtmlText(e.Who()) + "</td><td>" + HtmlText(e.author.program) + "</td><td>" + files +
            "</td></tr>\n";
  }
  body += "</tbody>\n</table>\n";
  if (page.pages > 1) {
    body += "<nav aria-label=\"Pages\">\n";
    // The index counts from 0: at index 2 of 3 pages the line reads Page 3 of 3, with a Previous
    // link to index 1 and no Next.
    if (page.page > 0) body += PageLink(page, page.page - 1, "Previous page") + "\n";
    body += "<span>Page " + std::to_string(page.page + 1) + " of " + std::to_string(page.pages) +
            "</span>\n";
    if (page.page + 1 < page.pages) body += PageLink(page, page.page + 1, "Next page") + "\n";
    body += "</nav>\n";
  }
  return Document("Tovik: History", body);
}

std::string HistoryEntryHtml(const std::string& csrf_token, const history::Entry& entry,
                             const std::string& diff, const std::vector<std::string>& unshown) {
  // Escaped once for the body; Document below gets the raw entry.id, which it escapes itself.
  const std::string id = EscapeHtml(entry.id);
  std::string body = "<h1>Change " + id + "</h1>\n<dl>\n<dt>Time (UTC)</dt><dd>" +
                     HtmlText(entry.time) + "</dd>\n<dt>Who</dt><dd>" + HtmlText(entry.Who()) +
                     "</dd>\n<dt>Program</dt><dd>" + HtmlText(entry.author.program) + "</dd>\n</dl>\n";
  if (!entry.complete) body += "<p>Incomplete: the run was cut off.</p>\n";
  body += "<pre aria-label=\"Diff\">" + HtmlText(diff) + "</pre>\n";
  for (const std::string& path : unshown)
    body += "<p class=\"error\">" + HtmlText(path) +
            " was changed since: this change of it can be shown no more</p>\n";
  // The identifier is part of the form's address, so the revert acts on the change shown here. The
  // token comes from the session, through HistoryHost::Show. Force is sent as 1 only when checked,
  // the one value HistoryHost::Revert takes as yes.
  body += "<form method=\"post\" action=\"" + std::string(kHistoryPath) + "/" + id +
          "/revert\">\n<input type=\"hidden\" name=\"csrf\" value=\"" + EscapeHtml(csrf_token) +
          "\">\n<input id=\"force\" name=\"force\" type=\"checkbox\" value=\"1\" "
          "aria-describedby=\"force-help\">\n<label for=\"force\">Force</label>\n"
          "<span id=\"force-help\">(revert files changed since as well: the lines this change "
          "altered are put back where they still stand)</span>\n"
          "<button type=\"submit\">Revert</button>\n</form>\n";
  return Document("Tovik: change " + entry.id, body + kBackToHistory);
}

std::string RevertResultHtml(const std::string& id, const script::RevertOutcome& outcome) {
  using Result = script::RevertOutcome::Result;
  const history::RevertPlan& plan = outcome.plan;
  std::string body;
  // What was left in place is told only for a revert that was done or not needed; a refused or
  // failed one shows the refusals or the error instead.
  switch (outcome.result) {
    case Result::kDone: {
      body = "<h1>Reverted " + EscapeHtml(id) + "</h1>\n<p>Put back:</p>\n<ul>\n";
      for (const history::RevertStep& step : plan.steps)
        body += "<li>" + HtmlText(step.path) +
                (step.remove ? " (removed: the change had made it)" : "") + "</li>\n";
      body += "</ul>\n" + Kept(plan);
      break;
    }
    case Result::kRefused:
      body = "<h1>Revert refused</h1>\n<div role=\"alert\">\n" + TextList(plan.refusals) +
             "<p>Nothing was written (revert the later change first, or check Force).</p>\n"
             "</div>\n";
      break;
    case Result::kNothingToWrite:
      body = "<h1>Nothing to revert</h1>\n<p>Nothing to write: every file holds its content "
             "from before " +
             EscapeHtml(id) + ".</p>\n" + Kept(plan);
      break;
    case Result::kFailed:
      // An empty error still gets a sentence, so the alert is not left blank.
      body = "<h1>Revert failed</h1>\n<p class=\"error\" role=\"alert\">" +
             HtmlText(outcome.error.empty() ? "The history could not be written."
                                            : outcome.error) +
             "</p>\n";
      break;
    // HistoryHost::Revert answers kNoEntry with its 404 page before coming here, so from there
    // only kPlanned gets this far.
    case Result::kNoEntry:
    case Result::kPlanned:
      body = "<h1>Not reverted</h1>\n<p>" + HtmlText(outcome.problem) + "</p>\n";
      break;
  }
  body += "<p><a href=\"" + std::string(kHistoryPath) + "/" + EscapeHtml(id) +
          "\">Back to the change</a></p>\n";
  return Document("Tovik: revert " + id, body + kBackToHistory);
}

// The title goes in twice, escaped separately for the head and for the heading, so both arguments
// must come in raw.
std::string HistoryMessageHtml(const std::string& title, const std::string& message) {
  return Document("Tovik: " + title,
                  "<h1>" + HtmlUtf8(title) + "</h1>\n<p role=\"alert\">" + HtmlText(message) +
                      "</p>\n" + kBackToHistory);
}

}  // namespace tovik::web
