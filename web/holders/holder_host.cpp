/*
 * Answers the requests of a holder's session for the page of his own account. Handle looks the
 * account up, ends the session with a 403 page when it may no longer be changed, passes a POST on
 * to Save and shows the page for other methods. Save reads the form, hands a real change to
 * SaveHolderChange and turns the outcome into a notice or a refusal. Its pages go out with status
 * 200, refusals included.
 */
#include "web/holders/holder_host.h"

#include "web/holders/holder_accounts.h"
#include "web/holders/holder_page.h"
#include "web/server/form_fields.h"
#include "web/server/pending_logins.h"
#include "web/server/response_headers.h"

namespace tovik::web {
namespace {

HttpResponse PageResponse(bool tls, int status, const HolderPageView& view) {
  return HtmlPage(status, HolderPageHtml(view), tls);
}

// The keys a change carries, for the log: never a value.
std::string KeysOf(const HolderChange& c) {
  std::string keys;
  // A blank goes before each key but the first: a new name and a forwarding switch give "FULLNAME
  // FORWARD". The keys and their order are those of FormatUpdateFile, so a key added there belongs
  // here too.
  auto add = [&](bool set, const char* key) {
    if (set) keys += std::string(keys.empty() ? "" : " ") + key;
  };
  add(c.full_name.has_value(), "FULLNAME");
  add(c.stored_password.has_value(), "PASSWORD");
  add(c.notify.has_value(), "NOTIFY");
  add(c.forwarding.has_value(), "FORWARD");
  add(c.forward_address.has_value(), "FORWARDTO");
  return keys;
}

const char* OutcomeText(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::kMerged:
      return "merged";
    case SaveOutcome::kLeftForMerge:
      return "left for the next merge";
    case SaveOutcome::kNoMailbox:
      return "refused: the mailbox directory is no plain name";
    case SaveOutcome::kWaiting:
      return "refused: an update file waits that could not be merged";
    case SaveOutcome::kNotWritten:
      return "the update file could not be written";
  }
  return "";
}

}  // namespace

HolderHost::HolderHost(const ServerSettings& settings, SessionStore& sessions, LogSink log)
    : base_dir_(settings.base_dir), sessions_(sessions), log_(std::move(log)) {}

HttpResponse HolderHost::Handle(const Session& session, const HttpRequest& request) {
  const bool tls = request.secure;
  std::optional<UserAccount> account = FindHolderAccount(base_dir_, session.user);
  // The right is tested at each request, not just at login, so switching it off also reaches a
  // holder who is already logged in.
  if (!account || !MayChangeOwnAccount(*account)) {
    log_("account: " + ForLog(session.user) + " from " + ForLog(request.client_address) +
         ": may no longer change the account; the session ends");
    sessions_.End(session.id);
    HolderPageView view;
    view.login = session.user;
    view.form = false;
    view.refusal = {kTitleAccount, kMsgClosed};
    return PageResponse(tls, 403, view);
  }
  if (request.method == "POST") return Save(session, request, *account);
  HolderPageView view;
  view.login = account->login_name;
  view.csrf_token = session.csrf_token;
  view.values = ValuesOf(*account);
  return PageResponse(tls, 200, view);
}

HttpResponse HolderHost::Save(const Session& session, const HttpRequest& request,
                              const UserAccount& account) {
  const bool tls = request.secure;
  auto fields = ParseFormFields(request.body);
  HolderPageView view;
  view.login = account.login_name;
  view.csrf_token = session.csrf_token;
  HolderChange change = ReadHolderForm(fields, account, view.values, view.refusal);
  // Done after ReadHolderForm, which needs these fields, and before the first return, so that a
  // refused form is wiped too. Indexing adds an empty entry for a field that was not posted.
  for (const char* secret : {kFieldCurrentPassword, kFieldNewPassword, kFieldNewPasswordAgain})
    WipeSecret(fields[secret]);
  const std::string who = ForLog(session.user) + " from " + ForLog(request.client_address);
  if (!view.refusal.text.empty()) {
    // Only the title is logged, because the text can quote a character that was typed.
    log_("account: " + who + ": refused: " + view.refusal.title);
    return PageResponse(tls, 200, view);
  }
  // Stopping here keeps an unchanged form from writing an update file and running a merge.
  if (!change.Any()) {
    view.notice = kNoticeUnchanged;
    return PageResponse(tls, 200, view);
  }
  // This can wait: SaveHolderChange holds one lock for its whole run, so saves of other holders
  // are finished first.
  const SaveOutcome outcome = SaveHolderChange({base_dir_, session.user}, account, change);
  log_("account: " + who + ": " + KeysOf(change) + ": " + OutcomeText(outcome));
  // The two outcomes that wrote the file break out to have the values read again. The others
  // return at once, which leaves the typed values in the form for another try.
  switch (outcome) {
    case SaveOutcome::kMerged:
      view.notice = kNoticeSaved;
      break;
    case SaveOutcome::kLeftForMerge:
      // The merge has left the file waiting, so the values read below may still be the old ones;
      // the notice tells the holder why.
      view.notice = kNoticeLeft;
      break;
    case SaveOutcome::kNoMailbox:
      view.refusal = {kTitleAccount, kMsgNoMailbox};
      return PageResponse(tls, 200, view);
    case SaveOutcome::kWaiting:
      view.refusal = {kTitleAccount, kMsgWaiting};
      return PageResponse(tls, 200, view);
    case SaveOutcome::kNotWritten:
      view.refusal = {kTitleAccount, kMsgNotWritten};
      return PageResponse(tls, 200, view);
  }
  // The page shows the account as USERS.DAT now holds it.
  if (std::optional<UserAccount> now = FindHolderAccount(base_dir_, session.user))
    view.values = ValuesOf(*now);
  return PageResponse(tls, 200, view);
}

}  // namespace tovik::web
