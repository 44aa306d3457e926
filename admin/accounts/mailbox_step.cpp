#include "admin/accounts/mailbox_step.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/welcome_message.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {
namespace {

// The reason the directory operation just failed gave. A dry run's plan gives none: it
// refuses a directory only where something already is.
int LastError() { return errno == 0 ? EEXIST : errno; }

bool NotMade(const UserAccount& account, const std::string& mailbox, int error,
             std::vector<Warning>& warnings) {
  warnings.push_back(MailboxNotMadeWarning(account.login_name, mailbox, std::strerror(error)));
  warnings.back().not_written = true;
  return false;
}

}  // namespace

int MailboxBlocked(const std::string& users_dir, const std::string& name) {
  if (name.size() > kMailboxNameLimit) return ENAMETOOLONG;
  const std::string path = users_dir + name;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  int reason = 0;
  if (::lstat(path.c_str(), &st) == 0)
    reason = EEXIST;
  else if (::access(users_dir.c_str(), W_OK | X_OK) != 0)
    reason = errno;
  if (reason == 0) return 0;
  // A directory of that name in another case is the mailbox to the step: nothing is made.
  return DirectoryIndex(users_dir).HasDirectory(name) ? 0 : reason;
}

MailboxStep::MailboxStep(std::string users_dir, WelcomeOptions options, platform::FileSystem& fs)
    : users_dir_(std::move(users_dir)), options_(std::move(options)), fs_(fs), index_(users_dir_) {}

MailboxStep::MailboxStep(std::string users_dir, WelcomeOptions options, platform::FileSystem& fs,
                         DirectoryIndex listing)
    : users_dir_(std::move(users_dir)),
      options_(std::move(options)),
      fs_(fs),
      index_(std::move(listing)) {}

bool MailboxStep::ListsTemporaries() const {
  return index_.AnyListed([](std::string_view name) { return platform::IsTemporaryFileName(name); });
}

bool MailboxStep::Run(const UserAccount& account, std::vector<Warning>& warnings) {
  const std::string& name = account.mailbox_directory;
  if (!IsPlainMailboxName(name)) {
    warnings.push_back(MailboxNameWarning(account.login_name, name));
    warnings.back().not_written = true;
    return false;
  }
  if (index_.HasDirectory(name)) return true;  // an existing mailbox gets no welcome message
  std::string mailbox = users_dir_ + name;
  index_.Add(name, true);
  // Without a welcome message a failure is only counted, as the window has always
  // passed over it.
  if (!options_.create_welcome) return fs_.CreateDirectoryLevel(mailbox);
  // With one, the mailbox is filled under a temporary name and renamed into place, so
  // that a run cut off never leaves a mailbox without its welcome message; whatever
  // could not be written, the mailbox itself is made. A mailbox that cannot be made is
  // named with its account and the cause.
  errno = 0;
  std::unique_ptr<platform::NewDirectory> made = fs_.CreateNewDirectory(mailbox);
  if (!made) return NotMade(account, mailbox, LastError(), warnings);
  std::vector<Warning> filling;
  bool welcomed = WriteWelcome(account, made->fill_path(), filling);
  errno = 0;
  if (made->Commit()) {
    warnings.insert(warnings.end(), filling.begin(), filling.end());
    return welcomed;
  }
  // The place was taken meanwhile. A directory made there by another program gets the
  // message in place, as it always did. A symbolic link there is not a mailbox made
  // meanwhile: nothing is written through it. Anything else is named as a dry run and
  // MailboxBlocked name it.
  const int error = LastError();
  auto st = fs_.Status(mailbox, /*follow=*/false);
  const bool there = st.has_value();
  if (there && st->type == platform::EntryStatus::Type::kDirectory)
    return WriteWelcome(account, mailbox + platform::kSeparator, warnings);
  return NotMade(account, mailbox, there ? EEXIST : error, warnings);
}

bool MailboxStep::WriteWelcome(const UserAccount& account, const std::string& mailbox,
                               std::vector<Warning>& warnings) {
  const std::string lock = mailbox + kWelcomeLockName;
  if (!fs_.WriteNewFile(lock, kWelcomeLockContent)) {
    fs_.RemoveFile(lock);  // a lock file made but not written is not left behind
    warnings.push_back({kCreateFileFailedTitle, kLockFileFailedText, /*not_written=*/true});
    return false;
  }
  std::string message = WelcomeHeader(account);
  if (const auto& body = OverrideBody())
    message += *body;
  else
    message += BuiltInWelcomeBody(account);
  const std::string path = mailbox + kWelcomeMessageName;
  bool written = fs_.WriteNewFile(path, message);
  if (!written) {
    // A message that could not be written whole is not left behind half written.
    fs_.RemoveFile(path);
    warnings.push_back({kCreateFileFailedTitle, kMessageFileFailedText, /*not_written=*/true});
  }
  fs_.RemoveFile(lock);
  return written;
}

const std::optional<std::string>& MailboxStep::OverrideBody() {
  if (!override_read_) {
    override_read_ = true;
    if (!options_.override_path.empty())
      override_body_ =
          fs_.ReadWholeFile(fs_.ResolveCaseInsensitive(options_.override_path));
  }
  return override_body_;
}

}  // namespace tovik
