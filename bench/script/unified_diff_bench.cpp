// The unified diff alone, on the texts a dry run meets: one line changed in a large
// USERS.DAT, every account renumbered after the first is removed, and texts with little
// in common (all lines different, or drawn from a few repeated ones).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "admin/script/unified_diff.h"

namespace {

// `records` accounts of seven lines each, numbered from 1, the first `skipped` left out.
std::string Accounts(int records, int skipped) {
  std::string text = "[UserNames]\r\n";
  for (int i = 0; i < records; ++i) {
    const std::string n = std::to_string(i + 1), id = std::to_string(i + skipped);
    text += "EMailName" + n + "=user" + id + "\r\nFullName" + n + "=User Number " + id +
            "\r\nDirectory" + n + "=U" + id + "\r\nPassword" + n + "=0123456789ABCDEF\r\nEnabled" +
            n + "=Yes\r\nForwardOn" + n + "=No\r\nKeepCopy" + n + "=No\r\n";
  }
  return text;
}

void Run(benchmark::State& state, const std::string& before, const std::string& after) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string d = tovik::script::UnifiedDiffHunks(before, after);
    bytes = d.size();
    benchmark::DoNotOptimize(d);
  }
  state.counters["diff_bytes"] = static_cast<double>(bytes);
}

// 100,000 accounts (700,001 lines); one full name changed half way.
void BM_OneLineIn700k(benchmark::State& state) {
  static const std::string before = Accounts(100000, 0);
  static const std::string after = [] {
    std::string t = before;
    size_t at = t.find("FullName50000=");
    t.insert(at + 14, "Changed ");
    return t;
  }();
  Run(state, before, after);
}
BENCHMARK(BM_OneLineIn700k)->Unit(benchmark::kMillisecond);

// The first of 100,000 accounts removed: every later line has a new number.
void BM_Renumbered700k(benchmark::State& state) {
  static const std::string before = Accounts(100000, 0);
  static const std::string after = Accounts(99999, 1);
  Run(state, before, after);
}
BENCHMARK(BM_Renumbered700k)->Unit(benchmark::kMillisecond);

std::string RandomLines(std::mt19937& rng, int lines, int distinct) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "Value" + std::to_string(rng() % distinct) + "=Yes\r\n";
  return text;
}

// Two unrelated 10,000-line texts: all lines different, then lines of a few dozen kinds.
void BM_Unrelated10k(benchmark::State& state) {
  std::mt19937 rng(1);
  const int distinct = static_cast<int>(state.range(0));
  const std::string before = RandomLines(rng, 10000, distinct);
  const std::string after = RandomLines(rng, 10000, distinct);
  Run(state, before, after);
}
BENCHMARK(BM_Unrelated10k)->Arg(1 << 30)->Arg(40)->Unit(benchmark::kMillisecond);

// The bound on the search: two unrelated 700,000-line texts of a few dozen kinds of line.
void BM_Unrelated700k(benchmark::State& state) {
  std::mt19937 rng(2);
  static const std::string before = RandomLines(rng, 700000, 40);
  static const std::string after = RandomLines(rng, 700000, 40);
  Run(state, before, after);
}
BENCHMARK(BM_Unrelated700k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
