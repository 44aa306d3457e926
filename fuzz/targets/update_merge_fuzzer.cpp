// The accounts page's whole reading and saving: USERS.DAT (first text) and the update files
// the server left beside the mailbox directories (second to fifth texts, given to the first
// accounts that name a mailbox), merged, written back with their mailboxes and welcome
// messages, and the update files removed. Nothing may be written outside the base
// directory, whatever the files name.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/mailbox_name.h"
#include "admin/accounts/update_file.h"
#include "admin/accounts/user_account_store.h"
#include "admin/accounts/users_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::vector<std::string_view> parts = fuzzing::SplitParts(data, size, 5);
  const std::string& scratch = fuzzing::FreshScratchDirectory();
  const std::string base = scratch + "base/";
  const std::string config = base + "Config/";
  const std::string users = base + "Users/";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(users);
  fuzzing::WriteScratchFile(config + kUsersFileName, parts[0]);

  ParsedUsers parsed = ParseUsersFile(parts[0], nullptr);
  size_t next = 1;
  std::map<std::string, std::string_view> update_files;  // by path, as last written
  for (const UserAccount& account : parsed.accounts) {
    if (next >= parts.size()) break;
    if (!IsPlainMailboxName(account.mailbox_directory)) continue;
    const std::string path = users + account.mailbox_directory + kUpdateFileExtension;
    fuzzing::WriteScratchFile(path, parts[next]);
    update_files[path] = parts[next++];
  }

  UserAccountStore store = ReadUserAccounts(config, users, nullptr);
  FUZZ_CHECK(store.accounts.size() == parsed.accounts.size() || store.cut_short);
  WelcomeOptions welcome;
  (void)WriteUserAccounts(store, config, users, welcome);
  // An update file with lines ended by CR alone was not read whole: it is never removed.
  for (const auto& [path, bytes] : update_files) {
    UserAccount anyone;
    std::string current;
    bool cr_line_ends = false;
    (void)ApplyUpdateFile(bytes, anyone, current, &cr_line_ends);
    if (cr_line_ends) FUZZ_CHECK(std::filesystem::exists(path));
  }

  for (const auto& entry : std::filesystem::directory_iterator(scratch))
    FUZZ_CHECK(entry.path().filename() == "base");
  for (const auto& entry : std::filesystem::directory_iterator(base)) {
    auto name = entry.path().filename();
    FUZZ_CHECK(name == "Config" || name == "Users");
  }
  return 0;
}
