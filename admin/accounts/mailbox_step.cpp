#include "admin/accounts/mailbox_step.h"

#include <fstream>

#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/welcome_message.h"
#include "platform/files.h"
#include "platform/write_plan.h"

namespace tovik {
namespace {

// Creates or replaces `path` with `bytes`; false when it cannot be created or written.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  if (platform::WritePlanActive()) {  // a dry run: recorded, not written
    platform::PlanFile(path, bytes);
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

MailboxStep::MailboxStep(std::string users_dir, WelcomeOptions options)
    : users_dir_(std::move(users_dir)), options_(std::move(options)), index_(users_dir_) {}

void MailboxStep::Run(const UserAccount& account, std::vector<Warning>& warnings) {
  const std::string& name = account.mailbox_directory;
  if (!IsPlainMailboxName(name)) {
    warnings.push_back(MailboxNameWarning(account.login_name, name));
    return;
  }
  if (index_.HasDirectory(name)) return;  // an existing mailbox gets no welcome message
  std::string mailbox = users_dir_ + name;
  platform::CreateDirectoryLevel(mailbox);  // a failure shows itself at the lock file
  index_.Add(name, true);
  if (!options_.create_welcome) return;
  WriteWelcome(account, mailbox + platform::kSeparator, warnings);
}

void MailboxStep::WriteWelcome(const UserAccount& account, const std::string& mailbox,
                               std::vector<Warning>& warnings) {
  const std::string lock = mailbox + kWelcomeLockName;
  if (!WriteNewFile(lock, kWelcomeLockContent)) {
    warnings.push_back({kCreateFileFailedTitle, kLockFileFailedText});
    return;
  }
  std::string message = WelcomeHeader(account);
  if (const auto& body = OverrideBody())
    message += *body;
  else
    message += BuiltInWelcomeBody(account);
  const std::string path = mailbox + kWelcomeMessageName;
  if (!WriteNewFile(path, message)) {
    // A message that could not be written whole is not left behind half written.
    platform::RemoveFile(path);
    warnings.push_back({kCreateFileFailedTitle, kMessageFileFailedText});
  }
  platform::RemoveFile(lock);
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
