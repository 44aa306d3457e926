#include "admin/accounts/users_file_as_written.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "admin/accounts/user_account.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"

namespace tovik {
namespace {

// The lines of one account as FormatUsersFile writes them, in its order.
enum class Value { kName, kText, kStored, kYesNo, kOptional };
struct Line {
  std::string_view key;
  Value value;
  std::string UserAccount::*text;  // or null for a flag
  bool UserAccount::*flag;
};

constexpr Line kLines[] = {
    {"EMailName", Value::kName, &UserAccount::login_name, nullptr},
    {"FullName", Value::kText, &UserAccount::full_name, nullptr},
    {"Directory", Value::kText, &UserAccount::mailbox_directory, nullptr},
    {"Password", Value::kStored, &UserAccount::password, nullptr},
    {"Enabled", Value::kYesNo, nullptr, &UserAccount::enabled},
    {"RemoteEnable", Value::kYesNo, nullptr, &UserAccount::remote_update},
    {"NetNotify", Value::kYesNo, nullptr, &UserAccount::network_notify},
    {"NotifyName", Value::kOptional, &UserAccount::notify_name, nullptr},
    {"ForwardOn", Value::kYesNo, nullptr, &UserAccount::forwarding},
    {"KeepCopy", Value::kYesNo, nullptr, &UserAccount::keep_copy},
    {"ForwardTo", Value::kOptional, &UserAccount::forward_address, nullptr},
    {"AutoQ", Value::kOptional, &UserAccount::print_queue, nullptr},
};
constexpr size_t kLineKinds = sizeof kLines / sizeof kLines[0];

bool Trimmed(std::string_view v) { return v.empty() || (v.front() != ' ' && v.back() != ' '); }

// The values that the general passes would read back exactly as they stand.
bool Acceptable(Value kind, std::string_view v) {
  switch (kind) {
    case Value::kName:
    case Value::kStored:
    case Value::kOptional:
      return !v.empty() && Trimmed(v);
    case Value::kText:
      return Trimmed(v);
    case Value::kYesNo:
      return v == "Yes" || v == "No";
  }
  return false;
}

// The accounts of a file laid out exactly as written, in file order, with the number of
// lines of each, and whether their names ascend; false at the first line that is not laid
// out so, and at the first name out of strict order (ascending or descending, as the
// first two go). A file in no such order fails at its first names, not once every account
// has been made: `user list` on 100,000 shuffled accounts takes 0.208 s instead of 0.276
// (medians of 21 runs, two cores).
bool ReadBlocks(std::string_view bytes, std::vector<UserAccount>& accounts,
                std::vector<std::uint8_t>& lines, bool& ascending) {
  constexpr std::string_view kHeader = "[UserNames]\r\n";
  constexpr size_t kFirstOptionalAfterRequired = 10;  // after KeepCopy, the last required
  if (bytes.substr(0, kHeader.size()) != kHeader) return false;
  const char* p = bytes.data() + kHeader.size();
  const char* const end = bytes.data() + bytes.size();
  size_t next = 0;  // the kind of line that may come next in the block
  std::string index;
  while (p != end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!nl || nl == p || nl[-1] != '\r') return false;
    std::string_view line(p, static_cast<size_t>(nl - 1 - p));
    if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos)
      return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key.size() >= kConfigBufferSize || value.size() >= kConfigBufferSize) return false;
    // A name line starts the next account once the one before holds its required lines.
    if (next > 0 && key.substr(0, kLines[0].key.size()) == kLines[0].key) {
      if (next < kFirstOptionalAfterRequired) return false;
      next = 0;
    }
    if (next == 0) {
      accounts.emplace_back();
      lines.push_back(0);
      index = IndexText(static_cast<std::uint32_t>(accounts.size()), 10);
    }
    // The first kind from `next` on that the key names; only optional kinds may be skipped.
    size_t kind = next;
    for (; kind < kLineKinds; ++kind) {
      const Line& l = kLines[kind];
      if (key.size() == l.key.size() + index.size() && key.substr(0, l.key.size()) == l.key &&
          key.substr(l.key.size()) == index)
        break;
      if (l.value != Value::kOptional) return false;
    }
    if (kind == kLineKinds || !Acceptable(kLines[kind].value, value)) return false;
    UserAccount& a = accounts.back();
    const Line& l = kLines[kind];
    if (l.flag)
      a.*l.flag = value == "Yes";
    else
      a.*l.text = value;
    if (kind == 0) {
      a.password = value;
      a.key_suffix = index;
      if (const size_t n = accounts.size(); n >= 2) {
        const std::string& before = accounts[n - 2].login_name;
        if (n == 2) ascending = LoginNameLess(before, a.login_name);
        if (!(ascending ? LoginNameLess(before, a.login_name)
                        : LoginNameLess(a.login_name, before)))
          return false;
      }
    }
    if (l.value == Value::kStored) a.password_encoded = true;
    ++lines.back();
    next = kind + 1;
    p = nl + 1;
  }
  return next == 0 || next >= kFirstOptionalAfterRequired;
}

// What a cancel leaves of an account the reading has not got to: its name.
void KeepNameOnly(UserAccount& a, bool keep_full_name) {
  UserAccount names;
  names.login_name = std::move(a.login_name);
  names.password = names.login_name;
  names.key_suffix = std::move(a.key_suffix);
  if (keep_full_name) names.full_name = std::move(a.full_name);
  a = std::move(names);
}

// The number of accounts in a file as written: the index of its last name line (0 when
// there is none to be found). Only a hint for the room to make.
size_t LastIndex(std::string_view bytes) {
  constexpr std::string_view kName = "\nEMailName";
  const size_t at = bytes.rfind(kName);
  if (at == std::string_view::npos) return 0;
  size_t n = 0;
  for (size_t i = at + kName.size(); i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
    if ((n = n * 10 + static_cast<size_t>(bytes[i] - '0')) > bytes.size()) return 0;
  return n;
}

bool ReportDue(int done, int n) {
  int first = std::max(1, n / 100);
  return done == first || (done > first && (done - first) % 10 == 0);
}

}  // namespace

bool ParseUsersFileAsWritten(std::string_view bytes, ReadProgress* progress, ParsedUsers& out) {
  std::vector<UserAccount> accounts;
  std::vector<std::uint8_t> lines_of;
  // Room for every account at once: growing the array moved each account about twice
  // (BM_ParseUsersFileAsWritten on 100,000 accounts: 57-89 ms instead of 95-135).
  if (size_t n = LastIndex(bytes); n <= bytes.size() / 64) {
    accounts.reserve(n);
    lines_of.reserve(n);
  }
  // Strictly descending, so that the list is the file reversed, as the sort gives it; or
  // strictly ascending, so that the list is the file itself. A site whose file another
  // program wrote in ascending order: `user list` on 100,000 accounts takes 0.235 s
  // instead of 0.482, `apply` 0.160 s instead of 0.414 (medians of 11 runs, two cores).
  bool ascending = false;
  if (!ReadBlocks(bytes, accounts, lines_of, ascending)) return false;
  const size_t n = accounts.size();
  if (!ascending) std::reverse(accounts.begin(), accounts.end());
  auto in_file_order = [&](size_t i) -> UserAccount& {
    return accounts[ascending ? i : n - 1 - i];
  };
  auto cancelled = [&] { return progress && progress->CancelRequested(); };

  // The reports of the scanning pass, line for line: the header, each account's lines
  // and the end of the file each count as a line. A cancel leaves the names read so far.
  if (progress) progress->BeginPhase(kPhaseScanning, 100);
  int lines = 0;
  size_t named = 0;
  auto tick = [&](bool name_line) {
    ++lines;
    if (name_line) ++named;
    if (lines % 100 != 0) return true;
    if (progress) progress->SetCount(static_cast<int>(named));
    return !cancelled();
  };
  bool go_on = tick(false);
  for (size_t i = 0; i < n && go_on; ++i) {
    go_on = tick(true);
    for (int k = 1; k < lines_of[i] && go_on; ++k) go_on = tick(false);
  }
  if (go_on) go_on = tick(false);
  if (!go_on) {
    // The names read so far: the first in the file.
    if (ascending)
      accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(named), accounts.end());
    else
      accounts.erase(accounts.begin(), accounts.begin() + static_cast<std::ptrdiff_t>(n - named));
    for (auto& a : accounts) KeepNameOnly(a, false);
    out.accounts = std::move(accounts);
    out.cancelled = true;
    return true;
  }

  // The loading pass, in file order, reports at the full names that are not empty (the
  // empty ones are skipped as lines without a value); a cancel there leaves the rest of
  // that account and the accounts after it unread.
  const int total = static_cast<int>(n);
  if (progress) progress->BeginPhase(kPhaseLoading, total);
  int done = 0;
  for (size_t i = 0; i < n; ++i) {
    if (in_file_order(i).full_name.empty()) continue;
    if (!ReportDue(++done, total)) continue;
    if (progress) {
      progress->SetPosition(done);
      progress->SetCount(done);
    }
    if (cancelled()) {
      KeepNameOnly(in_file_order(i), true);
      for (size_t j = i + 1; j < n; ++j) KeepNameOnly(in_file_order(j), false);
      out.cancelled = true;
      break;
    }
  }
  out.accounts = std::move(accounts);
  return true;
}

}  // namespace tovik
