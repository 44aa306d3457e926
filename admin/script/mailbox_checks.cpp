/*
 * Tests an account's mailbox directory name and reports a refusal through the SiteEdit, in the
 * locale's characters. The form of the name is tested before the users directory is consulted.
 */
#include "admin/script/mailbox_checks.h"

#include <cerrno>
#include <cstring>

#include "admin/accounts/file_warnings.h"
#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/mailbox_step.h"
#include "admin/script/locale_text.h"

namespace tovik::script {
namespace {

// "Create File Failed: The mailbox directory ... could not be created: CAUSE.", the
// account's texts shown in the locale's character set.
bool RefuseMailbox(SiteEdit& s, const std::string& login, const std::string& name, int error) {
  tovik::Warning w = tovik::MailboxNotMadeWarning(
      FileBytesToText(login), s.admin().app().dirs().users + FileBytesToText(name),
      std::strerror(error));
  return s.Refuse(w.title, w.text);
}

}  // namespace

bool MailboxAccepted(SiteEdit& s, const tovik::UserAccount& account) {
  const std::string& name = account.mailbox_directory;
  if (!tovik::IsPlainMailboxName(name)) {
    tovik::Warning w =
        tovik::MailboxNameWarning(FileBytesToText(account.login_name), FileBytesToText(name));
    return s.Refuse(w.title, w.text);
  }
  // Zero means nothing is in the way; another value is an errno, worded by strerror in the
  // message.
  int error = tovik::MailboxBlocked(s.admin().app().dirs().users, name);
  return error == 0 || RefuseMailbox(s, account.login_name, name, error);
}

// True means refused and already reported, the opposite sense to MailboxAccepted. An unset field
// passes, as does a name of exactly kMailboxNameLimit bytes.
bool MailStoreTooLong(SiteEdit& s, const std::string& login, const AccountFields& f) {
  if (!f.MailStore() || f.MailStore()->size() <= tovik::kMailboxNameLimit) return false;
  // The length test makes no system call, so the errno is supplied by hand to get the same
  // message.
  RefuseMailbox(s, login, *f.MailStore(), ENAMETOOLONG);
  return true;
}

}  // namespace tovik::script
