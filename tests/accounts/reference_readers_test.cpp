// The fast list readers against straightforward readers written from the algorithms as
// worded: whole-file searches for every entry, linear lookups, sorted insertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "admin/accounts/alias_file.h"
#include "admin/accounts/autocc_file.h"
#include "admin/accounts/users_file.h"
#include "admin/core/config_syntax.h"

namespace tovik {
namespace {

// The key must be longer than the name, so a bare Alias with no suffix does not count.
bool HasName(const std::string& key, std::string_view name) {
  return key.size() > name.size() && KeyEquals(std::string_view(key).substr(0, name.size()), name);
}

// Judged on the key before trimming, which is why an indented line such as " FullName1=indented"
// is dropped instead of being read as FullName1.
bool BadStart(const std::string& key) {
  return key.empty() || key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[';
}

// Reads the file from its start and calls `line(key, value)` for every line that the
// skip rules let through; `trimmed_empty` judges emptiness after trimming.
template <typename F>
void Reading(std::string_view bytes, bool trimmed_empty, F line) {
  // Each call has its own reader, so a Reading started inside another's callback begins at the
  // first line and leaves the outer one where it was.
  ConfigFileReader reader(bytes);
  std::string key, value;
  for (;;) {
    LineResult r = reader.ReadConfigLine(key, value);
    bool skip = BadStart(key) || r == LineWithoutEquals;
    // A value of two blanks is not empty yet, so it passes here and reaches the callback as an
    // empty string. With trimmed_empty set, the same line is dropped after trimming.
    if (!skip && !trimmed_empty && value.empty()) skip = true;
    if (!skip) {
      TrimBlanks(key);
      TrimBlanks(value);
      if (!trimmed_empty || (!key.empty() && !value.empty())) line(key, value);
    }
    // A line without an equals sign is skipped and reading goes on. Another result ends the loop,
    // but only after the key and value that came with it have been through the rules above.
    if (r != LineComplete && r != LineWithoutEquals) break;
  }
}

// Two passes: the first makes the sorted rows, the second fills their fields, so a FullName1 line
// may stand before its EMailName1 line.
std::vector<UserAccount> ReferenceUsers(std::string_view bytes) {
  std::vector<UserAccount> accounts;
  Reading(bytes, false, [&](const std::string& key, const std::string& value) {
    if (!HasName(key, "EmailName")) return;
    UserAccount a;
    // The login name serves as the password until a Password line replaces it and marks it as
    // encoded.
    a.login_name = a.password = value;
    a.key_suffix = key.substr(9);
    // upper_bound places a name after those equal to it, so accounts with equal names keep their
    // file order.
    auto at = std::upper_bound(
        accounts.begin(), accounts.end(), a,
        [](const auto& x, const auto& y) { return LoginNameLess(x.login_name, y.login_name); });
    accounts.insert(at, a);
  });
  const char* names[] = {"FullName",     "Directory", "Password",   "Enabled",
                         "RemoteEnable", "NetNotify", "NotifyName", "ForwardOn",
                         "KeepCopy",     "ForwardTo", "AutoQ"};
  // May be kept between lines because the second pass adds no rows to the vector, so the pointer
  // stays valid.
  UserAccount* previous = nullptr;
  Reading(bytes, true, [&](const std::string& key, const std::string& value) {
    for (std::string_view name : names) {
      if (!HasName(key, name)) continue;
      std::string suffix = key.substr(name.size());
      // Suffixes must match exactly: a and A, or 3 and 03, are different accounts. If two rows
      // share a suffix, the first in sorted order takes the fields and the other keeps its
      // defaults; previous came from the same search, so it gives the same row.
      UserAccount* a = previous && previous->key_suffix == suffix ? previous : nullptr;
      for (size_t i = 0; !a && i < accounts.size(); ++i)
        if (accounts[i].key_suffix == suffix) a = &accounts[i];
      if (!a) return;
      previous = a;
      // Yes values only switch a flag on. After Enabled1=Yes, a later Enabled1=no changes nothing.
      bool yes = StartsWithLetter(value, 'Y');
      if (name == "FullName") a->full_name = value;
      if (name == "Directory") a->mailbox_directory = value;
      if (name == "Password") a->password = value, a->password_encoded = true;
      if (name == "Enabled" && yes) a->enabled = true;
      if (name == "RemoteEnable" && yes) a->remote_update = true;
      if (name == "NetNotify" && yes) a->network_notify = true;
      if (name == "NotifyName") a->notify_name = value;
      if (name == "ForwardOn" && yes) a->forwarding = true;
      if (name == "KeepCopy" && yes) a->keep_copy = true;
      if (name == "ForwardTo") a->forward_address = value;
      if (name == "AutoQ") a->print_queue = value;
      return;
    }
  });
  return accounts;
}

// Rereads the file for each Alias line to find the AliasMap line with the same suffix, wherever it
// stands. Rows come out in the order of the Alias lines.
std::vector<AliasEntry> ReferenceAliases(std::string_view bytes) {
  std::vector<AliasEntry> out;
  Reading(bytes, false, [&](const std::string& key, const std::string& value) {
    if (!HasName(key, "Alias")) return;
    // AliasMap1 also begins with Alias, so it is tried here as an alias with suffix Map1, and
    // makes a row if there is an AliasMapMap1 line.
    std::string suffix = key.substr(5), alias;
    Reading(bytes, false, [&](const std::string& k, const std::string& v) {
      // The last match wins, even one holding only blanks, which empties alias and so drops the
      // row. Suffixes are compared with KeyEquals here, not exactly as for accounts.
      if (HasName(k, "AliasMap") && KeyEquals(std::string_view(k).substr(8), suffix)) alias = v;
    });
    if (!alias.empty() && !value.empty()) out.push_back({alias, value});
  });
  return out;
}

// Each Originator line with a value makes an entry, in file order. Two with the same suffix make
// two entries, both gathering the same recipients and flags.
std::vector<AutoCcEntry> ReferenceAutoCc(std::string_view bytes) {
  std::vector<AutoCcEntry> out;
  Reading(bytes, true, [&](const std::string& key, const std::string& value) {
    if (!HasName(key, "Originator")) return;
    std::string suffix = key.substr(10);
    AutoCcEntry e;
    e.address = value;
    Reading(bytes, false, [&](const std::string& k, const std::string& v) {
      auto same = [&](std::string_view name) {
        return HasName(k, name) && KeyEquals(std::string_view(k).substr(name.size()), suffix);
      };
      bool yes = StartsWithLetter(v, 'Y');
      if (same("MailList") && yes) e.mailing_list = true;
      if (same("ApplyInbound") && yes) e.apply_inbound = true;
      if (same("ApplyLocal") && yes) e.apply_local = true;
      // This inner pass judges emptiness before trimming, so a Recipient of blanks alone adds an
      // empty recipient.
      if (same("Recipient")) e.recipients.push_back(v);
    });
    out.push_back(e);
  });
  return out;
}

// Random files of the given key names with repeated, missing, out-of-order and
// differently cased keys, junk lines and, now and then, an over-long line.
std::string RandomFile(std::mt19937& rng, const std::vector<std::string>& names, int lines) {
  // Chosen to collide or nearly so: a and A differ in case, 03 and 3 in a leading zero, and Map1
  // after Alias spells AliasMap1.
  const char* suffixes[] = {"0", "1", "2", "a", "A", "03", "3", "x1", "X1", "Map1", "map1"};
  const char* values[] = {"bob", "Ann", "ann", "  ", "Yes", "no", "y", " carl ", "x=y", "", "Bob"};
  const char* junk[] = {"", "[Section]", " FullName1=indented", "#c=1", ";d=2", "no equals", "=v"};
  auto pick = [&](auto& list) -> decltype(auto) { return list[rng() % std::size(list)]; };
  std::string out;
  for (int i = 0; i < lines; ++i) {
    unsigned kind = rng() % 20;
    if (kind == 0) {
      out += pick(junk);
    } else if (kind == 1 && rng() % 8 == 0) {
      // Rare on purpose, about one line in 160 (1/20 times 1/8), so that most files are read well
      // past their first lines.
      out += "Long=" + std::string(1100, 'z');
    } else {
      std::string key = names[rng() % names.size()];
      for (char& c : key)
        if (rng() % 4 == 0)
          c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                            : std::toupper(c));
      key += pick(suffixes);
      // A blank before the equals sign must be trimmed before the suffix is taken, or "1 " would
      // not match "1".
      if (rng() % 10 == 0) key += " ";
      out += key + "=" + pick(values);
    }
    // Half of the files lack a line end after the last line, and about one line end in five is LF
    // alone.
    if (i + 1 < lines || rng() % 2) out += rng() % 5 ? "\r\n" : "\n";
  }
  return out;
}

TEST(ReferenceReaders, UsersFileGivesTheSameAccounts) {
  // The fixed seed gives the same files on each run, so a failure can be repeated; the file's
  // bytes are printed with it.
  std::mt19937 rng(17);
  std::vector<std::string> names = {
      "EMailName", "EmailName",  "FullName",  "Directory", "Password",  "Enabled", "RemoteEnable",
      "NetNotify", "NotifyName", "ForwardOn", "KeepCopy",  "ForwardTo", "AutoQ",   "Other"};
  size_t found = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = RandomFile(rng, names, 1 + static_cast<int>(rng() % 60));
    auto expected = ReferenceUsers(bytes);
    EXPECT_EQ(ParseUsersFile(bytes, nullptr).accounts, expected) << bytes;
    found += expected.size();
  }
  // Guards against a test that passes because both readers return nothing.
  EXPECT_GT(found, 300u);  // the files do make rows
}

// Names and key suffixes alike in their first eight bytes, where the reader's sort and
// look-up must go on to the rest: case, bytes above 127, a name that is the start of
// another.
TEST(ReferenceReaders, UsersFileWithTextsAlikeInTheirFirstBytes) {
  // "mailbox-" is exactly eight bytes, so alpha and beta differ only from the ninth on.
  const char* logins[] = {"mailbox-beta",  "MAILBOX-alpha", "mailbox-Alpha", "mailbox",
                          "mailbox\xe9x",  "mailboxA",      "mailbo",        "mailbox-alpha",
                          "MAILBOX-ALPHA", "mailbox\x7fz",  "mailboxa"};
  // The first two agree in 12345678 and part at the ninth digit, while 1234567 is shorter than
  // eight bytes.
  const char* suffixes[] = {"123456789", "123456780", "12345678", "1234567", "123456789a",
                            "12345678A", "1234567890123"};
  std::mt19937 rng(29);
  auto pick = [&](auto& list) -> decltype(auto) { return list[rng() % std::size(list)]; };
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int i = 0, lines = 1 + static_cast<int>(rng() % 40); i < lines; ++i) {
      const std::string suffix = pick(suffixes);
      if (rng() % 2)
        bytes += "EMailName" + suffix + "=" + pick(logins) + "\r\n";
      else
        bytes += "FullName" + suffix + "=" + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(ParseUsersFile(bytes, nullptr).accounts, ReferenceUsers(bytes)) << bytes;
  }
}

TEST(ReferenceReaders, AliasFileGivesTheSameRows) {
  std::mt19937 rng(23);
  // AliasMapMap is there to complete rows whose Alias key was itself spelled AliasMap.
  std::vector<std::string> names = {"Alias", "AliasMap", "Alias", "AliasMapMap", "Other"};
  size_t found = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = RandomFile(rng, names, 1 + static_cast<int>(rng() % 60));
    auto expected = ReferenceAliases(bytes);
    EXPECT_EQ(ParseAliasFile(bytes).entries, expected) << bytes;
    found += expected.size();
  }
  EXPECT_GT(found, 300u);  // the files do make rows
}

TEST(ReferenceReaders, AutoCcFileGivesTheSameEntries) {
  std::mt19937 rng(29);
  // Recipient is listed twice to make entries with several recipients more common, whose order is
  // compared too.
  std::vector<std::string> names = {"Originator", "MailList",  "ApplyInbound", "ApplyLocal",
                                    "Recipient",  "Recipient", "Other"};
  size_t found = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = RandomFile(rng, names, 1 + static_cast<int>(rng() % 60));
    auto expected = ReferenceAutoCc(bytes);
    EXPECT_EQ(ParseAutoCcFile(bytes).entries, expected) << bytes;
    found += expected.size();
  }
  EXPECT_GT(found, 300u);  // the files do make rows
}

}  // namespace
}  // namespace tovik
