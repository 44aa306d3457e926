#include "admin/accounts/users_file.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "admin/accounts/key_names.h"
#include "admin/accounts/users_file_as_written.h"
#include "admin/accounts/password_encoding.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

enum class Field {
  kFullName,
  kDirectory,
  kPassword,
  kEnabled,
  kRemoteEnable,
  kNetNotify,
  kNotifyName,
  kForwardOn,
  kKeepCopy,
  kForwardTo,
  kAutoQ,
};

struct FieldName {
  std::string_view name;
  Field field;
};

constexpr FieldName kFields[] = {
    {"FullName", Field::kFullName},
    {"Directory", Field::kDirectory},
    {"Password", Field::kPassword},
    {"Enabled", Field::kEnabled},
    {"RemoteEnable", Field::kRemoteEnable},
    {"NetNotify", Field::kNetNotify},
    {"NotifyName", Field::kNotifyName},
    {"ForwardOn", Field::kForwardOn},
    {"KeepCopy", Field::kKeepCopy},
    {"ForwardTo", Field::kForwardTo},
    {"AutoQ", Field::kAutoQ},
};

constexpr std::string_view kEmailName = "EmailName";

// Runs one pass: `apply(key, value)` for every qualifying line, `each_line()` after every
// line read; a reading cut short is noted in `out`. Returns false when the progress asked
// to stop. The texts handed on are views, valid only during the call: the lines are not
// copied (with the sort of lines below, 100,000 accounts read in 167 ms instead of 291,
// BM_ParseUsersFile).
template <typename Apply, typename EachLine>
bool RunPass(std::string_view bytes, bool empty_after_trim, ParsedUsers& out, Apply apply,
             EachLine each_line) {
  ConfigFileReader reader(bytes);
  std::string_view key, value;
  for (;;) {
    LineResult r = reader.ReadConfigLineView(key, value);
    if (!SkippedKey(key) && r != LineWithoutEquals && (empty_after_trim || !value.empty())) {
      std::string_view k = TrimmedBlanks(key), v = TrimmedBlanks(value);
      if (!empty_after_trim || (!k.empty() && !v.empty())) apply(k, v);
    }
    if (!each_line()) return false;
    if (r != LineComplete && r != LineWithoutEquals) break;
  }
  if (reader.overflowed()) out.cut_short = true;
  if (reader.cr_line_ends()) out.cut_short = out.cr_line_ends = true;
  return true;
}

// The first sixteen bytes of `text` (folded when `fold`), big-endian in two words, zeros
// after its end: a < b of two heads means the texts compare so too; equal heads say
// nothing.
using Head = std::pair<std::uint64_t, std::uint64_t>;
Head HeadOf(std::string_view text, bool fold) {
  std::uint64_t words[2] = {0, 0};
  for (size_t i = 0; i < 16; ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    words[i / 8] = words[i / 8] << 8 | (fold ? platform::FoldAscii(c) : c);
  }
  return {words[0], words[1]};
}

// An EmailName line of pass 1: its texts view the file's bytes, or `held` for a line the
// reader had to copy. The folded head of the name is kept beside them, so that most
// comparisons of the sort do not reach into the file's bytes all over memory; so are the
// suffixes' heads in pass 2. 100,000 shuffled accounts read in 145 ms instead of 279
// (BM_ParseUsersFileShuffled); `user list` on such a site takes 0.276 s instead of 0.329
// (medians of 21 runs, two cores).
struct NamedAccount {
  Head head;
  std::string_view login, suffix;
};

// In login-name order, equal names in file order. The lines are sorted rather than the
// accounts, so that each account is made once, in its place. A file this program wrote
// holds them in strictly descending order: reversed, it needs no sort (100,000 accounts
// read in 123 ms instead of 153 at best, 179 instead of 246 on average,
// BM_ParseUsersFileAsWritten).
void SortByLoginName(std::vector<NamedAccount>& named) {
  auto less = [](const NamedAccount& a, const NamedAccount& b) {
    return a.head != b.head ? a.head < b.head : LoginNameLess(a.login, b.login);
  };
  bool descending = true;
  for (size_t i = 1; i < named.size() && descending; ++i) descending = less(named[i], named[i - 1]);
  if (descending)
    std::reverse(named.begin(), named.end());
  else
    std::stable_sort(named.begin(), named.end(), less);
}

// max(1, n / 100) reports first, then every further 10.
bool ReportDue(int done, int n) {
  int first = std::max(1, n / 100);
  return done == first || (done > first && (done - first) % 10 == 0);
}

void ApplyField(UserAccount& a, Field field, std::string_view value) {
  bool yes = StartsWithLetter(value, 'Y');
  switch (field) {
    case Field::kFullName:
      a.full_name = value;
      break;
    case Field::kDirectory:
      a.mailbox_directory = value;
      break;
    case Field::kPassword:
      a.password = value;
      a.password_encoded = true;
      break;
    case Field::kEnabled:
      a.enabled |= yes;
      break;
    case Field::kRemoteEnable:
      a.remote_update |= yes;
      break;
    case Field::kNetNotify:
      a.network_notify |= yes;
      break;
    case Field::kNotifyName:
      a.notify_name = value;
      break;
    case Field::kForwardOn:
      a.forwarding |= yes;
      break;
    case Field::kKeepCopy:
      a.keep_copy |= yes;
      break;
    case Field::kForwardTo:
      a.forward_address = value;
      break;
    case Field::kAutoQ:
      a.print_queue = value;
      break;
  }
}

}  // namespace

ParsedUsers ParseUsersFile(std::string_view bytes, ReadProgress* progress) {
  ParsedUsers out;
  if (ParseUsersFileAsWritten(bytes, progress, out)) return out;
  return ParseUsersFileByLines(bytes, progress);
}

ParsedUsers ParseUsersFileByLines(std::string_view bytes, ReadProgress* progress) {
  ParsedUsers out;
  auto cancelled = [&] { return progress && progress->CancelRequested(); };

  // Pass 1: one account per EmailName key, kept in login-name order (equal names in
  // file order).
  if (progress) progress->BeginPhase(kPhaseScanning, 100);
  int lines = 0;
  std::vector<NamedAccount> named;
  std::deque<std::string> held;
  auto stable = [&](std::string_view text) {
    if (text.data() >= bytes.data() && text.data() <= bytes.data() + bytes.size()) return text;
    return std::string_view(held.emplace_back(text));
  };
  bool go_on = RunPass(
      bytes, false, out,
      [&](std::string_view key, std::string_view value) {
        if (!KeyHasName(key, kEmailName)) return;
        named.push_back(
            {HeadOf(value, true), stable(value), stable(key.substr(kEmailName.size()))});
      },
      [&] {
        if (++lines % 100 != 0) return true;
        if (progress) progress->SetCount(static_cast<int>(named.size()));
        return !cancelled();
      });
  SortByLoginName(named);
  out.accounts.resize(named.size());
  for (size_t i = 0; i < named.size(); ++i) {
    UserAccount& a = out.accounts[i];
    a.login_name = named[i].login;
    a.password = named[i].login;
    a.key_suffix = named[i].suffix;
  }
  named = {};
  held.clear();
  if (!go_on) {
    out.cancelled = true;
    return out;
  }

  // Pass 2: the other keys, paired with their account by the exact suffix. The first
  // account in list order with a suffix receives its keys.
  const int n = static_cast<int>(out.accounts.size());
  if (progress) progress->BeginPhase(kPhaseLoading, n);
  // The accounts by suffix in one sorted array (equal suffixes in list order) rather than
  // a hash table: the keys come in file order, so neighbouring lookups stay in a few
  // cached pages of a large file's index instead of a node per account.
  // Each suffix's head beside it, as the names' in pass 1 (see NamedAccount).
  struct Suffix {
    Head head;
    std::string_view text;
    UserAccount* account;
  };
  auto by_text = [](const Suffix& a, const Suffix& b) {
    return a.head != b.head ? a.head < b.head : a.text < b.text;
  };
  std::vector<Suffix> by_suffix;
  by_suffix.reserve(out.accounts.size());
  for (auto& a : out.accounts) by_suffix.push_back({HeadOf(a.key_suffix, false), a.key_suffix, &a});
  std::stable_sort(by_suffix.begin(), by_suffix.end(), by_text);
  UserAccount* previous = nullptr;
  int full_names = 0;
  bool stop = false;
  RunPass(
      bytes, true, out,
      [&](std::string_view key, std::string_view value) {
        const unsigned char first = platform::FoldAscii(static_cast<unsigned char>(key[0]));
        for (const auto& f : kFields) {
          if (platform::FoldAscii(static_cast<unsigned char>(f.name[0])) != first ||
              !KeyHasName(key, f.name))
            continue;
          std::string_view suffix = key.substr(f.name.size());
          UserAccount* account = nullptr;
          if (previous && previous->key_suffix == suffix) {
            account = previous;
          } else if (auto it = std::lower_bound(by_suffix.begin(), by_suffix.end(),
                                                Suffix{HeadOf(suffix, false), suffix, nullptr},
                                                by_text);
                     it != by_suffix.end() && it->text == suffix) {
            account = it->account;
          }
          if (account) {
            ApplyField(*account, f.field, value);
            previous = account;
          }
          if (f.field == Field::kFullName && ReportDue(++full_names, n)) {
            if (progress) {
              progress->SetPosition(full_names);
              progress->SetCount(full_names);
            }
            stop = cancelled();
          }
          return;
        }
      },
      [&] { return !stop; });
  if (stop) out.cancelled = true;
  return out;
}

namespace {

void FormatInto(ConfigWriter& w, std::vector<UserAccount>& accounts) {
  w.Section("UserNames");
  std::uint32_t n = 0;
  for (auto it = accounts.rbegin(); it != accounts.rend(); ++it) {
    UserAccount& a = *it;
    for (std::string* text : {&a.login_name, &a.full_name, &a.mailbox_directory, &a.notify_name,
                              &a.forward_address, &a.print_queue})
      TrimBlanks(*text);
    // The index text made once for the account's twelve keys, no key built: 100,000
    // accounts formatted in 51 ms instead of 64 (BM_FormatUsersFile).
    const std::string index = IndexText(++n, 10);
    w.Setting("EMailName", index, a.login_name);
    w.Setting("FullName", index, a.full_name);
    w.Setting("Directory", index, a.mailbox_directory);
    if (a.password_encoded)
      w.Setting("Password", index, a.password);
    else
      w.Setting("Password", index, EncodeAccountPassword(a.login_name, a.password));
    w.YesNo("Enabled", index, a.enabled);
    w.YesNo("RemoteEnable", index, a.remote_update);
    w.YesNo("NetNotify", index, a.network_notify);
    if (!a.notify_name.empty()) w.Setting("NotifyName", index, a.notify_name);
    w.YesNo("ForwardOn", index, a.forwarding);
    w.YesNo("KeepCopy", index, a.keep_copy);
    if (!a.forward_address.empty()) w.Setting("ForwardTo", index, a.forward_address);
    if (!a.print_queue.empty()) w.Setting("AutoQ", index, a.print_queue);
  }
}

}  // namespace

std::string FormatUsersFile(std::vector<UserAccount>& accounts) {
  ConfigWriter w;
  FormatInto(w, accounts);
  return w.Take();
}

void FormatUsersFile(std::vector<UserAccount>& accounts,
                     const std::function<void(std::string_view piece)>& sink) {
  ConfigWriter w(sink);
  FormatInto(w, accounts);
  w.Finish();
}

}  // namespace tovik
