#include "admin/accounts/mailbox_step.h"

#include <fstream>

#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/welcome_message.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

namespace tovik {
namespace {

// Creates or replaces `path` with `bytes`; false when it cannot be created or written.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

MailboxStep::MailboxStep(std::string users_dir, WelcomeOptions options)
    : users_dir_(std::move(users_dir)), options_(std::move(options)), index_(users_dir_) {}

bool MailboxStep::Run(const UserAccount& account, std::vector<Warning>& warnings) {
  const std::string& name = account.mailbox_directory;
  if (!IsPlainMailboxName(name)) {
    warnings.push_back(MailboxNameWarning(account.login_name, name));
    warnings.back().not_written = true;
    return false;
  }
  if (index_.HasDirectory(name)) return true;  // an existing mailbox gets no welcome message
  std::string mailbox = users_dir_ + name;
  // With a welcome message a failure shows itself at the lock file; without, it is only
  // counted.
  bool made = platform::CreateDirectoryLevel(mailbox);
  index_.Add(name, true);
  if (!options_.create_welcome) return made;
  return WriteWelcome(account, mailbox + platform::kSeparator, warnings);
}

bool MailboxStep::WriteWelcome(const UserAccount& account, const std::string& mailbox,
                               std::vector<Warning>& warnings) {
  const std::string lock = mailbox + kWelcomeLockName;
  if (!WriteNewFile(lock, kWelcomeLockContent)) {
    warnings.push_back({kCreateFileFailedTitle, kLockFileFailedText, /*not_written=*/true});
    return false;
  }
  std::string message = WelcomeHeader(account);
  if (const auto& body = OverrideBody())
    message += *body;
  else
    message += BuiltInWelcomeBody(account);
  const std::string path = mailbox + kWelcomeMessageName;
  // Written beside and renamed into place: the message never stands half written, even
  // when the run is cut off. Not synced, as before: a site may get thousands at once.
  platform::AtomicFile file;
  file.set_synced(false);
  bool written = file.Open(path);
  if (written) {
    file.Write(message);
    written = file.Commit();
  }
  if (!written)
    warnings.push_back({kCreateFileFailedTitle, kMessageFileFailedText, /*not_written=*/true});
  platform::RemoveFile(lock);
  return written;
}

const std::optional<std::string>& MailboxStep::OverrideBody() {
  if (!override_read_) {
    override_read_ = true;
    if (!options_.override_path.empty())
      override_body_ =
          platform::ReadWholeFile(platform::ResolveCaseInsensitive(options_.override_path));
  }
  return override_body_;
}

}  // namespace tovik
