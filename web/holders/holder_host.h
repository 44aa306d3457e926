// "My account" for the account holders' sessions: the page shown from USERS.DAT as it
// stands, and a save that leaves an update file and merges it at once. The account is
// always the session's own, looked up again at every request; one that may no longer
// be changed (disabled, "User Update" off, gone) ends the session.
#pragma once

#include <string>

#include "admin/accounts/user_account.h"
#include "web/server/holder_pages.h"
#include "web/server/server_settings.h"
#include "web/server/session_store.h"
#include "web/server/web_app.h"

namespace tovik::web {

inline constexpr char kNoticeSaved[] = "Your changes were saved.";
inline constexpr char kNoticeUnchanged[] = "Nothing was changed.";
inline constexpr char kNoticeLeft[] =
    "Your changes were handed in; they take effect when the accounts are next saved.";
inline constexpr char kMsgNoMailbox[] =
    "Your account has no mailbox directory to leave a change beside. Ask your administrator.";
inline constexpr char kMsgWaiting[] =
    "An earlier change of your account is still waiting to be taken. Try again later.";
inline constexpr char kMsgNotWritten[] = "Your changes could not be saved. Try again later.";
inline constexpr char kMsgClosed[] =
    "This account can no longer be changed here. Ask your administrator.";
inline constexpr char kTitleAccount[] = "My account";

class HolderHost : public HolderPages {
 public:
  HolderHost(const ServerSettings& settings, SessionStore& sessions, LogSink log);
  HttpResponse Handle(const Session& session, const HttpRequest& request) override;

 private:
  HttpResponse Save(const Session& session, const HttpRequest& request, const UserAccount& account);

  const std::string base_dir_;
  SessionStore& sessions_;
  LogSink log_;
};

}  // namespace tovik::web
