// USERS.DAT as the server or an editor may leave it: both reading passes, then the
// bytes written back for what was read. The bytes written, in the writer's order and in
// ascending order, and the input itself are read again: in one pass where laid out so,
// with what the general passes give.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/user_account.h"
#include "admin/accounts/users_file.h"
#include "admin/accounts/users_file_as_written.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParsedUsers parsed = ParseUsersFile(bytes, nullptr);
  for (size_t i = 1; i < parsed.accounts.size(); ++i)
    FUZZ_CHECK(!LoginNameLess(parsed.accounts[i].login_name, parsed.accounts[i - 1].login_name));
  if (parsed.cut_short) return 0;
  const std::string written = FormatUsersFile(parsed.accounts);
  ParsedUsers again = ParseUsersFileByLines(written, nullptr);
  ParsedUsers one_pass;
  if (ParseUsersFileAsWritten(written, nullptr, one_pass))
    FUZZ_CHECK(one_pass.accounts == again.accounts);
  // The same accounts in ascending order, as another program may write them.
  std::vector<UserAccount> reversed(parsed.accounts.rbegin(), parsed.accounts.rend());
  const std::string ascending = FormatUsersFile(reversed);
  ParsedUsers ascending_one_pass;
  if (ParseUsersFileAsWritten(ascending, nullptr, ascending_one_pass))
    FUZZ_CHECK(ascending_one_pass.accounts == ParseUsersFileByLines(ascending, nullptr).accounts);
  // Whatever the one pass takes of the input itself, it reads as the general passes do.
  ParsedUsers input_one_pass;
  if (ParseUsersFileAsWritten(bytes, nullptr, input_one_pass))
    FUZZ_CHECK(input_one_pass.accounts == ParseUsersFileByLines(bytes, nullptr).accounts);
  return 0;
}
