/*
 * Answers the requests for the history's list, for a single change and for its revert. Handle
 * picks the method from the path; each takes the site lock with a bounded wait, calls the history
 * or script code on the site's directory, and passes the result to the HTML builders. List and
 * Show lock shared, Revert exclusive, and a lock not obtained becomes a 503. Only Revert logs.
 */
#include "web/history/history_host.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "admin/history/store.h"
#include "admin/script/change_diff.h"
#include "admin/script/change_revert.h"
#include "platform/files.h"
#include "platform/site_lock.h"
#include "web/history/history_html.h"
#include "web/render/latin1_text.h"
#include "web/server/form_fields.h"
#include "web/server/response_headers.h"

namespace tovik::web {
namespace {

HttpResponse Html(bool tls, int status, std::string body) {
  return HtmlPage(status, std::move(body), tls);
}

// The lock is held by another writer: said so, for the browser to try again.
HttpResponse Busy(bool tls, const std::string& lock_error) {
  HttpResponse response =
      Html(tls, 503,
           HistoryMessageHtml("Site busy", lock_error + ". Another program is changing the site: "
                                                        "try again in a moment."));
  response.Add("Retry-After", "2");
  return response;
}

HttpResponse NotFound(bool tls) {
  return Html(tls, 404, HistoryMessageHtml("Not found", "There is no such change in the history."));
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether `needle` (typed, UTF-8) is part of `bytes` (from the files), case aside.
bool Contains(const std::string& bytes, const std::string& needle) {
  // Only the file's side is lowered here: the needle has to come in lowered, as List does once for
  // the whole search.
  return Lower(Latin1ToUtf8(bytes)).find(needle) != std::string::npos;
}

std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

}  // namespace

HistoryHost::HistoryHost(const ServerSettings& settings, LogSink log)
    : base_dir_(platform::WithTrailingSeparator(settings.base_dir)), log_(std::move(log)) {}

HttpResponse HistoryHost::Handle(const Session& session, const HttpRequest& request) {
  const std::string_view path = request.Path();
  const std::string_view prefix = kHistoryPath;
  // Anything but the prefix itself is taken to go on with a slash, which the substr below skips
  // unread, so a caller must route only such paths here.
  if (path == prefix) return List(session, request);
  // "/history/ID" or "/history/ID/revert": the identifier in its exact form, or nothing.
  std::string rest(path.substr(prefix.size() + 1));
  const bool revert = rest.ends_with("/revert");
  if (revert) rest.resize(rest.size() - std::string_view("/revert").size());
  // Checked before the identifier reaches the store, a log line or a page.
  if (!history::IsEntryId(rest)) return NotFound(request.secure);
  return revert ? Revert(session, request, rest) : Show(session, request, rest);
}

HttpResponse HistoryHost::List(const Session& session, const HttpRequest& request) {
  const bool tls = request.secure;
  const std::string_view target = request.target;
  const size_t query_at = target.find('?');
  auto query = ParseFormFields(query_at == std::string_view::npos ? std::string_view()
                                                                   : target.substr(query_at + 1));
  HistoryListPage page;
  page.file_filter = Field(query, "file");
  page.who_filter = Field(query, "who");
  const std::string page_field = Field(query, "page");
  int asked = 1;
  // Text that starts with no number, or with one too large for int, leaves asked at 1; 7abc reads
  // as 7.
  std::from_chars(page_field.data(), page_field.data() + page_field.size(), asked);

  std::vector<history::Entry> entries;
  {
    // The block ends the lock as soon as the entries are in memory, so filtering and drawing hold
    // up no writer.
    platform::SiteLock lock;
    if (!lock.Acquire(base_dir_, platform::SiteLock::Mode::kShared, kHistoryLockWait))
      return Busy(tls, lock.error());
    std::vector<history::Damage> damage;
    entries = history::Store(base_dir_).List(damage);
    if (!damage.empty())
      page.note = std::to_string(damage.size()) +
                  (damage.size() == 1 ? " entry is" : " entries are") +
                  " damaged and not listed (tovikctl history names them).";
  }
  std::reverse(entries.begin(), entries.end());
  const std::string file = Lower(page.file_filter), who = Lower(page.who_filter);
  // An entry stays only if both filters match, an empty one matching everything. Files are
  // compared as the list shows them, a directory with its slash, so a filter finds what the reader
  // sees.
  std::erase_if(entries, [&](const history::Entry& e) {
    if (!who.empty() && !Contains(e.Who(), who)) return true;
    if (file.empty()) return false;
    const std::vector<std::string> files = ListedFiles(e);
    return std::none_of(files.begin(), files.end(),
                        [&](const std::string& f) { return Contains(f, file); });
  });
  page.matching = entries.size();
  // Rounded up, and at least one page so that the clamp has a valid range: with 50 rows to a page,
  // 101 entries make 3 pages and none make 1.
  page.pages = std::max<int>(1, static_cast<int>((entries.size() + kHistoryRowsShown - 1) /
                                                 kHistoryRowsShown));
  // The address counts pages from 1, page.page from 0. Asking for page 9 of 3 gives index 2, whose
  // rows start at 100.
  page.page = std::clamp(asked - 1, 0, page.pages - 1);
  const size_t first = static_cast<size_t>(page.page) * kHistoryRowsShown;
  const size_t last = std::min(entries.size(), first + kHistoryRowsShown);
  // The rows are moved out, so entries must not be read after this; matching and pages are counted
  // already.
  page.entries.assign(std::make_move_iterator(entries.begin() + first),
                      std::make_move_iterator(entries.begin() + last));
  return Html(tls, 200, HistoryListHtml(session.user, page));
}

HttpResponse HistoryHost::Show(const Session& session, const HttpRequest& request,
                               const std::string& id) {
  const bool tls = request.secure;
  // Held until the return, so the entry and its diff are read under one lock.
  platform::SiteLock lock;
  if (!lock.Acquire(base_dir_, platform::SiteLock::Mode::kShared, kHistoryLockWait))
    return Busy(tls, lock.error());
  std::string problem;
  auto entry = history::Store(base_dir_).Read(id, problem);
  if (!entry) return NotFound(tls);
  std::vector<std::string> unshown;
  const std::string diff = script::EntryDiff(base_dir_, *entry, unshown);
  return Html(tls, 200, HistoryEntryHtml(session.csrf_token, *entry, diff, unshown));
}

HttpResponse HistoryHost::Revert(const Session& session, const HttpRequest& request,
                                 const std::string& id) {
  const bool tls = request.secure;
  // An unchecked box sends no field, so force stays false unless the form sent exactly 1.
  const bool force = Field(ParseFormFields(request.body), "force") == "1";
  const std::string who = ForLog(session.user) + " from " + ForLog(request.client_address);
  platform::SiteLock lock;
  if (!lock.Acquire(base_dir_, platform::SiteLock::Mode::kExclusive, kHistoryLockWait)) {
    log_("revert: " + who + ": " + id + " not reverted: " + ForLog(lock.error()));
    return Busy(tls, lock.error());
  }
  script::HistoryOptions recorded;
  recorded.program = "tovik-web revert";
  recorded.administrator = session.user;
  script::RevertOutcome outcome = script::RevertChange(base_dir_, id, force, false, recorded);
  using Result = script::RevertOutcome::Result;
  std::string line = "revert: " + who + ": " + id + (force ? " (forced)" : "") + ": ";
  int status = 200;
  switch (outcome.result) {
    case Result::kNoEntry:
      // Logged here because this return skips the shared log call at the end.
      log_(line + "no such entry");
      return NotFound(tls);
    case Result::kRefused:
      line += "refused";
      for (const std::string& r : outcome.plan.refusals) line += "; " + ForLog(r);
      status = 409;
      break;
    case Result::kNothingToWrite:
    case Result::kPlanned:
      line += "nothing written";
      break;
    case Result::kDone:
    case Result::kFailed:
      // The steps come from the plan, so after a failure they tell what was to be written, not
      // what was.
      line += outcome.result == Result::kDone ? "wrote" : "failed, after trying";
      for (const history::RevertStep& step : outcome.plan.steps)
        line += std::string(" ") + (step.remove ? "removed " : "") + ForLog(step.path);
      if (outcome.result == Result::kFailed) status = 500;
      break;
  }
  log_(line);
  return Html(tls, status, RevertResultHtml(id, outcome));
}

}  // namespace tovik::web
