// Reading and writing the account and addressing files at their expected sizes:
// 100,000 accounts with 1,000 update files, 100,000 aliases, 10,000 AutoCC entries of
// 10 recipients each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "admin/accounts/alias_file.h"
#include "admin/accounts/autocc_file.h"
#include "admin/accounts/directory_index.h"
#include "admin/accounts/user_account_store.h"
#include "admin/accounts/users_file.h"

namespace {

namespace fs = std::filesystem;

// Times reading, parsing, formatting and writing of the account files, partly against real files
// and partly against bytes held in memory. The benchmarks that need files share one temporary
// tree, built when Tree() is first called and kept until the process ends. The alias and AutoCC
// ones never touch the disk: they let the formatter make the bytes that the parser then reads.
// Input is prepared outside the timed part. The write benchmark works on the shared tree, so a
// benchmark that counts update files places them itself first.
constexpr int kAccounts = 100000;
// Must not exceed kAccounts: PlaceUpdateFiles divides the two as integers, and a quotient of 0
// would give every update file the same name.
constexpr int kUpdateFiles = 1000;
constexpr int kAliases = 100000;
constexpr int kAutoCcEntries = 10000;
constexpr int kRecipients = 10;

// Replaces a file that is there already. The temporary stream closes at the end of the statement,
// so the file is complete when Put returns.
void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A base directory with Config/USERS.DAT, the Users mailboxes and update files.
struct AccountsTree {
  fs::path root;
  std::string config, users;

  AccountsTree() {
    // The process id keeps two runs at the same time apart; remove_all then clears what an ended
    // run with the same id may have left.
    root = fs::temp_directory_path() / ("tovik_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Config");
    fs::create_directories(root / "Users");
    // Both strings end in a slash, unlike root, and are what the store functions get as their
    // directories.
    config = (root / "Config").string() + "/";
    users = (root / "Users").string() + "/";
    std::vector<tovik::UserAccount> accounts;
    for (int i = 0; i < kAccounts; ++i) {
      tovik::UserAccount a = tovik::NewUserAccount("user" + std::to_string(i));
      // The directory name differs from the login name (user7 lives in U7), so the mailbox has to
      // be found through the account's field.
      a.mailbox_directory = "U" + std::to_string(i);
      a.full_name = "User Number " + std::to_string(i);
      a.password = "0123456789ABCDEF";
      // Marks the password as being in its stored form already, so that formatting these accounts
      // does not measure password encoding; BM_EncodeAccountPasswords does that.
      a.password_encoded = true;
      accounts.push_back(a);
      fs::create_directory(root / "Users" / a.mailbox_directory);
    }
    Put(root / "Config" / "USERS.DAT", tovik::FormatUsersFile(accounts));
  }
  // Runs at normal process exit, when the static in Tree() is destroyed. A killed run leaves its
  // directory behind.
  ~AccountsTree() { fs::remove_all(root); }

  // Can be called again at will, since it overwrites the same names. It is const because only the
  // disk changes, which lets it work through the const reference Tree() returns.
  void PlaceUpdateFiles() const {
    for (int i = 0; i < kUpdateFiles; ++i) {
      // Spreads the files evenly over the accounts: the step is 100000 / 1000 = 100, so i = 0, 1,
      // 999 give U0.upd, U100.upd and U99900.upd.
      int n = i * (kAccounts / kUpdateFiles);
      Put(root / "Users" / ("U" + std::to_string(n) + ".upd"),
          "ACCOUNT=user" + std::to_string(n) + "\r\nNOTIFY=YES\r\nFORWARDTO=x@y.org\r\n");
    }
  }
};

// Building 100,000 mailbox directories is slow, so it happens once, in whichever benchmark asks
// first. Callers must make that first call outside their timed loop.
const AccountsTree& Tree() {
  static AccountsTree tree;
  return tree;
}

void BM_ReadUserAccounts(benchmark::State& state) {
  const AccountsTree& tree = Tree();
  // Placed once, before the loop: the check below expects all 1,000 in every iteration, so it also
  // fails if reading were to use the files up.
  tree.PlaceUpdateFiles();
  for (auto _ : state) {
    tovik::UserAccountStore store = tovik::ReadUserAccounts(tree.config, tree.users, nullptr);
    benchmark::DoNotOptimize(store.accounts.data());
    // Guards the timing: a read that loses accounts or update files would look fast, so it is
    // reported as an error instead.
    if (store.accounts.size() != kAccounts || store.update_files.size() != kUpdateFiles)
      state.SkipWithError("unexpected store");
  }
}
BENCHMARK(BM_ReadUserAccounts)->Unit(benchmark::kMillisecond);

void BM_ParseUsersFile(benchmark::State& state) {
  // The file is read into memory once before the loop, so the disk has no part in the result.
  std::ifstream in(Tree().root / "Config" / "USERS.DAT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::ParseUsersFile(bytes, nullptr).accounts.size());
}
BENCHMARK(BM_ParseUsersFile)->Unit(benchmark::kMillisecond);

// The file as this program writes it: the accounts in descending order of login name.
void BM_ParseUsersFileAsWritten(benchmark::State& state) {
  std::ifstream in(Tree().root / "Config" / "USERS.DAT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<tovik::UserAccount> accounts = tovik::ParseUsersFile(bytes, nullptr).accounts;
  // Formats what was just parsed, so the loop reads this program's own output and not the bytes
  // found in the tree.
  bytes = tovik::FormatUsersFile(accounts);
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::ParseUsersFile(bytes, nullptr).accounts.size());
}
BENCHMARK(BM_ParseUsersFileAsWritten)->Unit(benchmark::kMillisecond);

// A file another program wrote in no order: the accounts shuffled, so that the general
// passes sort 100,000 names scattered over the file.
void BM_ParseUsersFileShuffled(benchmark::State& state) {
  std::ifstream in(Tree().root / "Config" / "USERS.DAT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<tovik::UserAccount> accounts = tovik::ParseUsersFile(bytes, nullptr).accounts;
  // The fixed seed gives the same order in each run, which keeps timings comparable.
  std::shuffle(accounts.begin(), accounts.end(), std::mt19937(7));
  bytes = tovik::FormatUsersFile(accounts);
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::ParseUsersFile(bytes, nullptr).accounts.size());
}
BENCHMARK(BM_ParseUsersFileShuffled)->Unit(benchmark::kMillisecond);

// The file's bytes for 100,000 accounts whose passwords are stored already.
void BM_FormatUsersFile(benchmark::State& state) {
  const AccountsTree& tree = Tree();
  tovik::UserAccountStore store = tovik::ReadUserAccounts(tree.config, tree.users, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(tovik::FormatUsersFile(store.accounts));
}
BENCHMARK(BM_FormatUsersFile)->Unit(benchmark::kMillisecond);

void BM_WriteUserAccounts(benchmark::State& state) {
  const AccountsTree& tree = Tree();
  for (auto _ : state) {
    // Placing the update files and reading the store are setup, and are repeated for each write so
    // that no iteration depends on what the one before left on disk. Only the WriteUserAccounts
    // call is timed.
    state.PauseTiming();
    tree.PlaceUpdateFiles();
    tovik::UserAccountStore store = tovik::ReadUserAccounts(tree.config, tree.users, nullptr);
    state.ResumeTiming();
    tovik::AccountsWriteResult result =
        tovik::WriteUserAccounts(store, tree.config, tree.users, {true, ""});
    if (!result.written) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_WriteUserAccounts)->Unit(benchmark::kMillisecond);

// The users directory listed once, as the update-file pass and the mailbox step do,
// and every mailbox looked up in it.
void BM_DirectoryIndex(benchmark::State& state) {
  const AccountsTree& tree = Tree();
  for (auto _ : state) {
    tovik::DirectoryIndex index(tree.users);
    int found = 0;
    // The directories are named U0, U1 and so on, but are asked for as u0, u1: the count reaches
    // kAccounts only if the lookup ignores case.
    for (int i = 0; i < kAccounts; ++i) found += index.HasDirectory("u" + std::to_string(i));
    if (found != kAccounts) state.SkipWithError("mailboxes not found");
  }
}
BENCHMARK(BM_DirectoryIndex)->Unit(benchmark::kMillisecond);

void BM_EncodeAccountPasswords(benchmark::State& state) {
  std::vector<tovik::UserAccount> accounts;
  for (int i = 0; i < kAccounts; ++i)
    accounts.push_back(tovik::NewUserAccount("user" + std::to_string(i)));
  // Gives each account its own plain text, such as plainuser7, and leaves password_encoded as
  // NewUserAccount set it, in contrast to the tree's accounts. The loop thus times formatting
  // together with the password work.
  for (auto& a : accounts) a.password = "plain" + a.login_name;
  for (auto _ : state) benchmark::DoNotOptimize(tovik::FormatUsersFile(accounts));
}
BENCHMARK(BM_EncodeAccountPasswords)->Unit(benchmark::kMillisecond);

// Entry i maps alias7 to user7 and so on, one alias for each login name, with no name twice.
std::string AliasBytes() {
  std::vector<tovik::AliasEntry> entries;
  for (int i = 0; i < kAliases; ++i)
    entries.push_back({"alias" + std::to_string(i), "user" + std::to_string(i)});
  return tovik::FormatAliasFile(entries);
}

void BM_ParseAliasFile(benchmark::State& state) {
  std::string bytes = AliasBytes();
  for (auto _ : state) benchmark::DoNotOptimize(tovik::ParseAliasFile(bytes).entries.size());
}
BENCHMARK(BM_ParseAliasFile)->Unit(benchmark::kMillisecond);

void BM_FormatAliasFile(benchmark::State& state) {
  // Takes the entries from a parse, so the loop formats a list just as the parser yields it.
  auto entries = tovik::ParseAliasFile(AliasBytes()).entries;
  for (auto _ : state) benchmark::DoNotOptimize(tovik::FormatAliasFile(entries));
}
BENCHMARK(BM_FormatAliasFile)->Unit(benchmark::kMillisecond);

std::string AutoCcBytes() {
  std::vector<tovik::AutoCcEntry> entries;
  for (int i = 0; i < kAutoCcEntries; ++i) {
    // Recipients start empty and are filled below; the first flag alternates, so both of its
    // values occur equally often in the file.
    tovik::AutoCcEntry e{"list" + std::to_string(i), {}, i % 2 == 0, true, false};
    for (int r = 0; r < kRecipients; ++r)
      e.recipients.push_back("member" + std::to_string(r) + "@x.org");
    entries.push_back(e);
  }
  return tovik::FormatAutoCcFile(entries);
}

void BM_ParseAutoCcFile(benchmark::State& state) {
  std::string bytes = AutoCcBytes();
  for (auto _ : state) benchmark::DoNotOptimize(tovik::ParseAutoCcFile(bytes).entries.size());
}
BENCHMARK(BM_ParseAutoCcFile)->Unit(benchmark::kMillisecond);

void BM_FormatAutoCcFile(benchmark::State& state) {
  auto entries = tovik::ParseAutoCcFile(AutoCcBytes()).entries;
  for (auto _ : state) benchmark::DoNotOptimize(tovik::FormatAutoCcFile(entries));
}
BENCHMARK(BM_FormatAutoCcFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
