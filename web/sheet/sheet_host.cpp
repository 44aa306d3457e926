/*
 * Keeps one running sheet per logged-in session and passes that session's requests to it. Handle
 * finds or makes the sheet, wraps the reply in a callback that turns the sheet's HTML into the
 * right response, and posts both to the sheet's queue. A background thread periodically ends
 * sheets whose sessions are no longer live. The map of sheets and the stopping flag are guarded by
 * one mutex, which is released before a sheet is stopped or joined.
 */
#include "web/sheet/sheet_host.h"

#include <vector>

#include "web/render/latin1_text.h"
#include "web/render/sheet_assets.h"
#include "web/server/form_fields.h"
#include "web/server/html_escape.h"
#include "web/server/response_headers.h"

namespace tovik::web {
namespace {

HttpResponse HtmlResponse(bool tls, std::string body) { return HtmlPage(200, std::move(body), tls); }

// "/srv/site" becomes "/srv/site/" and an empty path becomes "/". LoggedPath cuts this base off as
// a plain prefix, so the slash keeps logged names relative.
std::string WithSeparator(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

// view_html is inserted as it is and must already be markup; the user name and token are escaped
// here.
std::string SheetDocument(const std::string& user, const std::string& csrf_token,
                          const std::string& view_html) {
  const std::string token = EscapeHtml(csrf_token);
  return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
         "<title>Tovik Configuration</title>\n<meta name=\"tovik-csrf\" content=\"" + token +
         "\">\n<link rel=\"stylesheet\" href=\"" + kSheetStylePath + "\">\n<script src=\"" +
         kSheetScriptPath + "\" defer></script>\n</head>\n<body>\n<header class=\"top\">" +
         "<span>Logged in as <strong>" + EscapeHtml(user) + "</strong></span>" +
         "<a href=\"/history\">History</a>" + "<form method=\"post\" action=\"/logout\"><input type=\"hidden\" name=\"csrf\" value=\"" +
         token + "\"><button type=\"submit\">Log out</button></form></header>\n" +
         "<main id=\"view\">\n" + view_html + "</main>\n</body>\n</html>\n";
}

SheetHost::SheetHost(const ServerSettings& settings, SessionStore& sessions, LogSink log,
                     std::chrono::milliseconds sweep_every)
    : settings_(settings),
      base_dir_(WithSeparator(settings.base_dir)),
      sessions_(sessions),
      log_(std::move(log)) {
  sweeper_ = std::thread([this, sweep_every] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // Returns true once stopping_ is set, and false when the interval passes, which leads to a
      // sweep. The lock is released first because Sweep takes the same non-recursive mutex.
      if (wake_.wait_for(lock, sweep_every, [this] { return stopping_; })) break;
      lock.unlock();
      Sweep();
      lock.lock();
    }
  });
}

SheetHost::~SheetHost() {
  std::map<std::string, std::unique_ptr<SheetSession>> sheets;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    sheets.swap(sheets_);
  }
  wake_.notify_all();
  sweeper_.join();
  // All sheets are told to stop before the first is destroyed, so their threads wind down together
  // instead of one after another.
  for (auto& [id, sheet] : sheets) sheet->Stop();
  sheets.clear();  // each waits for its thread
}

std::size_t SheetHost::size() {
  std::lock_guard lock(mutex_);
  return sheets_.size();
}

SheetSession* SheetHost::SheetOf(const Session& session) {
  std::lock_guard lock(mutex_);
  if (stopping_) return nullptr;
  auto it = sheets_.find(session.id);
  // Looked up before the limit is checked, so a session that has its sheet keeps it when the host
  // is full.
  if (it != sheets_.end()) return it->second.get();
  // Never more sheets than sessions: a sheet is made only for a live session, and the
  // store holds at most max_sessions of them.
  if (sheets_.size() >= settings_.max_sessions) return nullptr;
  SheetSessionInfo info{base_dir_, session.user, session.client_address, session.csrf_token};
  auto made = std::make_unique<SheetSession>(std::move(info), log_);
  SheetSession* sheet = made.get();
  sheets_.emplace(session.id, std::move(made));
  return sheet;
}

void SheetHost::Handle(const Session& session, const HttpRequest& request,
                       RequestHandler::Reply reply) {
  const bool tls = request.secure;
  SheetSession* sheet = SheetOf(session);
  if (!sheet) {
    reply(StatusPage(503, tls));
    return;
  }
  const std::string_view path = request.Path();
  WebRequest r;
  if (path == "/sheet/event") {
    r.kind = WebRequest::Kind::kEvent;
    r.fields = ParseFormFields(request.body);
    r.fields.erase("csrf");
    const bool script = r.fields["js"] == "1";
    // The answer may run on the sheet's thread after Handle has returned, so it captures copies
    // and no references to the request or session.
    r.answer = [reply, tls, script](const std::string& html) {
      if (script) return reply(HtmlResponse(tls, html));
      // A plain form post: the page is fetched again.
      HttpResponse response = StatusPage(303, tls);
      response.Add("Location", "/sheet");
      reply(std::move(response));
    };
  } else if (path == "/sheet/view") {
    r.answer = [reply, tls](const std::string& html) { reply(HtmlResponse(tls, html)); };
  } else {
    r.answer = [reply, tls, user = session.user,
                token = session.csrf_token](const std::string& html) {
      reply(HtmlResponse(tls, SheetDocument(user, token, html)));
    };
  }
  sheet->Post(std::move(r));
}

void SheetHost::SessionEnded(const std::string& session_id) {
  std::unique_ptr<SheetSession> sheet;
  {
    std::lock_guard lock(mutex_);
    auto it = sheets_.find(session_id);
    if (it == sheets_.end()) return;
    // Taking the sheet out under the lock means a second call for the same id finds nothing and
    // returns, while other sessions aren't held up by the join below.
    sheet = std::move(it->second);
    sheets_.erase(it);
  }
  sheet->Stop();
  sheet.reset();  // waits for its thread
}

void SheetHost::Sweep() {
  sessions_.Sweep();
  // Ids are collected first because SessionEnded locks mutex_ again and erases from the map being
  // walked.
  std::vector<std::string> gone;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, sheet] : sheets_)
      if (!sessions_.Live(id)) gone.push_back(id);
  }
  for (const std::string& id : gone) SessionEnded(id);
}

}  // namespace tovik::web
