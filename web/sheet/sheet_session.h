// One logged-in session's sheet, on a thread of its own. The thread owns the
// application object (start-up, the sheet, OK with the site's lock and "File Changed",
// TOVIK.DAT): the page handlers run on it unchanged and wait on it for the browser's
// answers, while requests reach it through the session's WebUi queue (see web_ui.h).
// After OK the site is read again and shown; Cancel drops the edits and reads it again.
// Stop() ends it: a question is answered No or Cancel and the sheet closed with
// nothing written (an OK already under way finishes writing first).
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "web/render/web_ui.h"

namespace tovik::web {

struct SheetSessionInfo {
  std::string base_dir;
  std::string user;            // who logged in, for the log
  std::string client_address;  // from where
  std::string csrf_token;
};

class SheetSession {
 public:
  SheetSession(SheetSessionInfo info, std::function<void(const std::string&)> log);
  ~SheetSession();  // stops and waits for the thread
  SheetSession(const SheetSession&) = delete;
  SheetSession& operator=(const SheetSession&) = delete;

  void Post(WebRequest request) { ui_.Post(std::move(request)); }
  void Stop() { ui_.Stop(); }

 private:
  void Run();
  void LogOk(const std::vector<std::string>& written);

  const SheetSessionInfo info_;
  std::function<void(const std::string&)> log_;
  WebUi ui_;
  std::thread thread_;
};

// The text a log line shows of a written path: relative to the base directory.
std::string LoggedPath(const std::string& base_dir, const std::string& path);

}  // namespace tovik::web
