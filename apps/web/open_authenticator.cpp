#include "apps/web/open_authenticator.h"

#include <iostream>
#include <stdexcept>
#include <vector>

#include "web/auth/admin_store.h"
#include "web/auth/file_authenticator.h"
#include "web/holders/holder_accounts.h"

namespace tovik::web {

// The file is read once here so that a missing or refused file stops the start with its
// reason; the authenticator reads it again at every login, so that `tovikctl web-admin`
// changes count at once.
std::unique_ptr<Authenticator> OpenAuthenticator(const ServerSettings& settings,
                                                 std::string& error) {
  std::vector<AdminRecord> admins;
  std::string why;
  switch (ReadAdminFile(settings.admins_file, admins, why)) {
    case AdminFileRead::kRead:
      break;
    case AdminFileRead::kMissing:
      error = "cannot use the administrators' file " + settings.admins_file +
              ": it does not exist (make it with tovikctl web-admin add)";
      return nullptr;
    case AdminFileRead::kRefused:
      error = "cannot use the administrators' file " + why;  // why names the file
      return nullptr;
  }
  FileAuthenticatorOptions options;
  options.admins_path = settings.admins_file;
  options.require_second_factor = settings.second_factor_required;
  if (settings.holders) {
    options.account_holder = [base = settings.base_dir](const std::string& name,
                                                        const std::string& password) {
      return HolderLoginRight(base, name, password);
    };
  }
  try {
    return std::make_unique<FileAuthenticator>(std::move(options));
  } catch (const std::exception& e) {
    error = std::string("cannot prepare the logins: ") + e.what();
    return nullptr;
  }
}

}  // namespace tovik::web
