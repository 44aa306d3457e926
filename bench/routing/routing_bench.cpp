// Reading and writing the routing files at their large sizes, and the replacement engine
// over address lengths (linear in the address for a fixed rule).
#include <benchmark/benchmark.h>

#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/replace_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/schedule_file.h"

namespace tovik {
namespace {

// Times the conversion between routing records and file bytes in memory, without touching the
// disk, and then the matching of single replacement rules. Small builders make the rows for each
// kind of file. A write benchmark formats them in its loop, while the read benchmark formats them
// once beforehand and parses the result, so the input always fits the current format. The rule
// benchmarks at the end vary the address length or build inputs that are hard to match.
std::string Name(const char* stem, int i) { return stem + std::to_string(i) + ".example"; }

// Appends 10,000 rows to each list, so callers pass empty ones. The flags follow i % 2 and i % 3,
// which brings all combinations of two flags within six rows.
void Domains(std::vector<HostedDomainRecord>& hosted, std::vector<RemoteDomainRecord>& remote) {
  for (int i = 0; i < 10000; ++i) {
    hosted.push_back({i % 3 != 0, Name("host", i), i % 2 == 0});
    remote.push_back({true, Name("remote", i), Name("relay", i), i % 2 == 0, i % 3 == 0,
                      "pm@" + Name("remote", i)});
  }
}

void BM_DomainWrite(benchmark::State& state) {
  std::vector<HostedDomainRecord> hosted;
  std::vector<RemoteDomainRecord> remote;
  Domains(hosted, remote);
  for (auto _ : state) benchmark::DoNotOptimize(DomainFileBytes(hosted, remote));
}
BENCHMARK(BM_DomainWrite)->Unit(benchmark::kMillisecond);

void BM_DomainRead(benchmark::State& state) {
  std::vector<HostedDomainRecord> hosted;
  std::vector<RemoteDomainRecord> remote;
  Domains(hosted, remote);
  std::string bytes = DomainFileBytes(hosted, remote);
  for (auto _ : state) benchmark::DoNotOptimize(ParseDomainFile(bytes));
}
BENCHMARK(BM_DomainRead)->Unit(benchmark::kMillisecond);

// With typed_passwords each row has its own plain password, such as secret7; without it all rows
// share one text marked as encoded. The flag and the text must change together, as the flag tells
// the writer which form it has been given.
std::vector<PopConnectorRecord> Connectors(bool typed_passwords) {
  std::vector<PopConnectorRecord> rows(2000);
  for (int i = 0; i < 2000; ++i) {
    PopConnectorRecord& r = rows[static_cast<size_t>(i)];
    r.name = Name("pop", i);
    r.userName = "user" + std::to_string(i);
    r.password =
        typed_passwords ? "secret" + std::to_string(i) : "00112233445566778899AABBCCDDEEFF";
    r.PasswordEncoded = !typed_passwords;
    // Cycles through the enum values 0, 1 and 2.
    r.directive = static_cast<PopDirective>(i % 3);
    r.localBox = r.userName;
    r.maxMessageKb = i;
  }
  return rows;
}

void BM_ConnectWrite(benchmark::State& state) {
  // Argument 0 gives encoded passwords and 1 typed ones, so the difference between the two results
  // is the cost of the typed passwords.
  auto rows = Connectors(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(ConnectFileBytes({}, rows));
}
BENCHMARK(BM_ConnectWrite)
    ->ArgName("typed_passwords")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_ConnectRead(benchmark::State& state) {
  // Starts from encoded passwords, which keeps the setup free of password work.
  std::string bytes = ConnectFileBytes({}, Connectors(false));
  for (auto _ : state) benchmark::DoNotOptimize(ParseConnectFile(bytes));
}
BENCHMARK(BM_ConnectRead)->Unit(benchmark::kMillisecond);

std::vector<ScheduleEntry> ScheduleRows() {
  std::vector<ScheduleEntry> rows;
  for (int i = 0; i < 10000; ++i) {
    // The minute follows from the hour here, because 12 divides 24: row 13 is 13:05 and row 23 is
    // 23:55. That makes 24 different times, and 168 different rows with the seven days.
    int hour = i % 24, minute = (i % 12) * 5;
    // Five characters and the closing 0, which the conversion to a string needs to find the end.
    char time[6] = {static_cast<char>('0' + hour / 10),   static_cast<char>('0' + hour % 10),   ':',
                    static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10), 0};
    rows.push_back({std::string(kDayNames[static_cast<size_t>(i % 7)]), time});
  }
  return rows;
}

void BM_ScheduleWrite(benchmark::State& state) {
  auto rows = ScheduleRows();
  for (auto _ : state) benchmark::DoNotOptimize(ScheduleFileBytes({}, rows));
}
BENCHMARK(BM_ScheduleWrite)->Unit(benchmark::kMillisecond);

void BM_ScheduleRead(benchmark::State& state) {
  std::string bytes = ScheduleFileBytes({}, ScheduleRows());
  for (auto _ : state) benchmark::DoNotOptimize(ParseScheduleFile(bytes));
}
BENCHMARK(BM_ScheduleRead)->Unit(benchmark::kMillisecond);

std::vector<ReplacementRule> Rules() {
  std::vector<ReplacementRule> rules;
  for (int i = 0; i < 10000; ++i) rules.push_back({"*@" + Name("old", i), "%1@" + Name("new", i)});
  return rules;
}

void BM_ReplaceWrite(benchmark::State& state) {
  auto rules = Rules();
  for (auto _ : state) benchmark::DoNotOptimize(ReplaceFileBytes(rules));
}
BENCHMARK(BM_ReplaceWrite)->Unit(benchmark::kMillisecond);

void BM_ReplaceRead(benchmark::State& state) {
  std::string bytes = ReplaceFileBytes(Rules());
  for (auto _ : state) benchmark::DoNotOptimize(ParseReplaceFile(bytes));
}
BENCHMARK(BM_ReplaceRead)->Unit(benchmark::kMillisecond);

std::vector<ResponderRecord> Responders() {
  std::vector<ResponderRecord> rows;
  for (int i = 0; i < 10000; ++i) {
    std::string n = std::to_string(i);
    // The values are given by position and must follow the field order of ResponderRecord. The
    // list address repeats every ten rows, and the three attachments are different for each row.
    rows.push_back({"auto" + n + "@x.example",
                    "Re: your mail " + n,
                    "SYS:/MAIL/REPLY" + n + ".TXT",
                    "noreply@x.example",
                    "list" + std::to_string(i % 10) + "@x.example",
                    "",
                    {"SYS:/A/" + n + ".1", "SYS:/A/" + n + ".2", "SYS:/A/" + n + ".3"}});
  }
  return rows;
}

void BM_RespondWrite(benchmark::State& state) {
  auto rows = Responders();
  for (auto _ : state) benchmark::DoNotOptimize(RespondFileBytes(rows));
}
BENCHMARK(BM_RespondWrite)->Unit(benchmark::kMillisecond);

void BM_RespondRead(benchmark::State& state) {
  std::string bytes = RespondFileBytes(Responders());
  std::vector<std::string> lists;
  // The same ten addresses that Responders() spreads over its rows, so every list address in the
  // file is also among the lists handed to the parser.
  for (int i = 0; i < 10; ++i) lists.push_back("list" + std::to_string(i) + "@x.example");
  for (auto _ : state) benchmark::DoNotOptimize(ParseRespondFile(bytes, lists));
}
BENCHMARK(BM_RespondRead)->Unit(benchmark::kMillisecond);

// A fixed rule over growing addresses: the domain run is found at the very end.
void BM_ApplyRuleAddressLength(benchmark::State& state) {
  size_t n = static_cast<size_t>(state.range(0));
  // The fixed part @old.example has 12 characters, so the address is exactly n long: n = 16 gives
  // four u's before it. n must be at least 12, or the unsigned subtraction wraps around.
  std::string address = std::string(n - 12, 'u') + "@old.example";
  std::string result;
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplyReplacementRule(address, "*@old.example", "%1@new", result));
  // Hands the address length to the complexity fit asked for below, which sets the times against a
  // straight line.
  state.SetComplexityN(state.range(0));
}
// Doubles from 16 to 512, and adds 511, the longest address the tester takes.
BENCHMARK(BM_ApplyRuleAddressLength)
    ->RangeMultiplier(2)
    ->Range(16, 512)
    ->Arg(511)
    ->Complexity(benchmark::oN);

// The longest texts the tester takes: a 511-character address and a 511-character
// criteria whose long literal run almost matches at every position.
void BM_ApplyRuleLongest(benchmark::State& state) {
  std::string address(511, 'a');
  // One star, 509 a's and a b make 511 characters. The literal run of 510 fits into the address at
  // two places, and at both it fails only on its last character, so the rule never matches.
  std::string criteria = "*" + std::string(509, 'a') + "b";
  std::string result;
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplyReplacementRule(address, criteria, "%1", result));
}
BENCHMARK(BM_ApplyRuleLongest);

// Many short runs: 511 characters of "*x" pairs against a matching address.
void BM_ApplyRuleManySegments(benchmark::State& state) {
  // Both loops stop at 510 characters, since one more pair would make 512: 255 stars with their
  // dashes meet 255 times a-, one dash for each run.
  std::string criteria, address;
  while (criteria.size() + 2 <= 511) criteria += "*-";
  while (address.size() + 2 <= 511) address += "a-";
  std::string result;
  for (auto _ : state)
    benchmark::DoNotOptimize(ApplyReplacementRule(address, criteria, "%1%F", result));
}
BENCHMARK(BM_ApplyRuleManySegments);

}  // namespace
}  // namespace tovik
