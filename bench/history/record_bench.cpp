// The pieces of the history's record of one changed account in a USERS.DAT-sized text
// (100,000 lines of 210 bytes, 21 MB): the common head and tail, the two content ids
// and the hunks, each beside the plain way it replaces.
// Run pinned: `taskset -c 4 build/bench/history/tovik_history_record_bench`, and with
// `taskset -c 4,5` for the two ids, whose long rests are hashed side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "admin/history/content.h"
#include "admin/script/common_ends.h"
#include "admin/script/unified_diff.h"

namespace {

constexpr size_t kLines = 100000;

const std::string& Before() {
  static const std::string text = [] {
    std::string t;
    t.reserve(kLines * 210);
    for (size_t i = 0; i < kLines; ++i) {
      std::string line = "user" + std::to_string(1000000 - i) + " Full Name " + std::to_string(i);
      line.resize(209, 'x');
      t += line;
      t += '\n';
    }
    return t;
  }();
  return text;
}

// Before() with one account's line changed, `at` of the way through the text (0 to 1).
std::string After(double at) {
  std::string t = Before();
  size_t line = std::min(kLines - 1, static_cast<size_t>(at * kLines));
  t.replace(line * 210 + 12, 8, "R N");
  return t;
}

// The byte loop the block search replaces: the lengths of the common head and tail.
tovik::script::CommonEnds ByteLoopEnds(std::string_view a, std::string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t head = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + shorter, b.begin()).first -
                                    a.begin());
  size_t tail = static_cast<size_t>(
      std::mismatch(a.rbegin(), a.rbegin() + (shorter - head), b.rbegin()).first - a.rbegin());
  return {head, tail};
}

// The argument: where the change is, in percent of the text.
double Where(const benchmark::State& state) { return static_cast<double>(state.range(0)) / 100; }

void BM_EndsByteLoop(benchmark::State& state) {
  const std::string after = After(Where(state));
  for (auto _ : state) benchmark::DoNotOptimize(ByteLoopEnds(Before(), after));
}
BENCHMARK(BM_EndsByteLoop)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_EndsBlocks(benchmark::State& state) {
  const std::string after = After(Where(state));
  for (auto _ : state) benchmark::DoNotOptimize(tovik::script::FindCommonEnds(Before(), after));
}
BENCHMARK(BM_EndsBlocks)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_IdsTwoPasses(benchmark::State& state) {
  const std::string after = After(Where(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tovik::history::IdOf(Before()));
    benchmark::DoNotOptimize(tovik::history::IdOf(after));
  }
}
BENCHMARK(BM_IdsTwoPasses)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_IdsSharedHead(benchmark::State& state) {
  const std::string after = After(Where(state));
  const size_t head = tovik::script::CommonHead(Before(), after);
  tovik::history::ContentId a, b;
  for (auto _ : state) {
    tovik::history::IdsOf(Before(), after, head, a, b);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_IdsSharedHead)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hunks from the ends found already, as the history makes them.
void BM_HunksGivenEnds(benchmark::State& state) {
  const std::string after = After(Where(state));
  const tovik::script::CommonEnds ends = tovik::script::FindCommonEnds(Before(), after);
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::script::UnifiedDiffHunks(Before(), after, ends));
}
BENCHMARK(BM_HunksGivenEnds)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_IsTextBoth(benchmark::State& state) {
  const std::string after = After(Where(state));
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::history::IsText(Before()) && tovik::history::IsText(after));
}
BENCHMARK(BM_IsTextBoth)->Arg(1)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_IsTextSharedHead(benchmark::State& state) {
  const std::string after = After(Where(state));
  const size_t head = tovik::script::CommonHead(Before(), after);
  for (auto _ : state)
    benchmark::DoNotOptimize(tovik::history::IsText(Before()) &&
                             tovik::history::IsText(std::string_view(after).substr(head)));
}
BENCHMARK(BM_IsTextSharedHead)->Arg(1)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_LineCountStdCount(benchmark::State& state) {
  const std::string_view text = Before();
  for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
}
BENCHMARK(BM_LineCountStdCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
