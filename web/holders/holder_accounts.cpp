/*
 * Finds the account a login names in the site's users file and decides whether a typed password is
 * its own. FindHolderAccount reads and parses the file at each call and returns a copy, so a
 * caller that saves must look the account up again to see the result. PasswordMatches decodes
 * nothing: it encodes the typed text as a save would and compares two stored forms.
 * HolderLoginRight joins the lookup, the comparison and the right to change the account into one
 * answer.
 */
#include "web/holders/holder_accounts.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/accounts/password_encoding.h"
#include "admin/accounts/users_file.h"
#include "admin/core/config_syntax.h"

namespace tovik::web {
namespace {

std::string DirectoryIn(const std::string& base_dir, std::string_view name,
                        platform::FileSystem& fs) {
  std::string dir = base_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return fs.FindInDirectory(dir, name) + "/";
}

bool SameBytes(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp takes one length for both buffers, so texts of unequal size must be turned away
  // first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string ConfigDirectoryOf(const std::string& base_dir, platform::FileSystem& fs) {
  return DirectoryIn(base_dir, "Config", fs);
}

std::string UsersDirectoryOf(const std::string& base_dir, platform::FileSystem& fs) {
  return DirectoryIn(base_dir, "Users", fs);
}

std::optional<UserAccount> FindHolderAccount(const std::string& base_dir, std::string_view login,
                                             platform::FileSystem& fs) {
  const std::string config = ConfigDirectoryOf(base_dir, fs);
  auto bytes = fs.ReadWholeFile(fs.FindInDirectory(config, kUsersFileName));
  if (!bytes) return std::nullopt;
  ParsedUsers parsed = ParseUsersFile(*bytes, nullptr);
  const auto& accounts = parsed.accounts;
  // The search needs the accounts in LoginNameLess order. It stops at the first login not less
  // than the one asked for, which may be a later name: with "anna" and "carl" listed, "bob" stops
  // at "carl", and the second comparison below turns that into nullopt.
  auto it = std::lower_bound(
      accounts.begin(), accounts.end(), login,
      [](const UserAccount& a, std::string_view n) { return LoginNameLess(a.login_name, n); });
  if (it == accounts.end() || LoginNameLess(login, it->login_name)) return std::nullopt;
  return *it;
}

std::string StoredPasswordOf(const UserAccount& account) {
  if (account.password_encoded) return account.password;
  return EncodeAccountPassword(TrimmedBlanks(account.login_name), account.password);
}

std::string StoredFormOf(const UserAccount& account, std::string_view typed) {
  // The page's Set keeps this much of a typed password; the writer encodes it under the
  // trimmed login name.
  return EncodeAccountPassword(TrimmedBlanks(account.login_name),
                               CutTo(typed, CPropPageAccounts::kShortTextLimit));
}

bool PasswordMatches(const UserAccount& account, std::string_view typed) {
  return SameBytes(StoredFormOf(account, typed), StoredPasswordOf(account));
}

bool MayChangeOwnAccount(const UserAccount& account) {
  return account.enabled && account.remote_update;
}

bool HolderLoginRight(const std::string& base_dir, const std::string& name,
                      const std::string& password, platform::FileSystem& fs) {
  std::optional<UserAccount> found = FindHolderAccount(base_dir, name, fs);
  // A name without an account is checked against one of that name whose password is
  // still its login (as an account read without a Password key), at the same cost.
  UserAccount account = found.value_or(UserAccount{});
  if (!found) account.login_name = account.password = name;
  const bool right = PasswordMatches(account, password);
  // `found` is tested after the comparison has run, so that an unknown name costs the same work.
  // It is also what refuses an unknown name typed as its own password, which matches the account
  // made up above.
  return found && right && MayChangeOwnAccount(account);
}

}  // namespace tovik::web
