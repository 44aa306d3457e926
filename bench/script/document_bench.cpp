// Reading a configuration document of 100,000 accounts and 100,000 aliases, as
// `tovikctl import` reads one: the parse into a tree, then the parts.
#include <benchmark/benchmark.h>

#include <string>

#include "admin/script/document_parser.h"
#include "admin/script/document_reader.h"

namespace {

constexpr int kAccounts = 100000;
constexpr int kAliases = 100000;

std::string Number(int i, int width) {
  std::string n = std::to_string(i);
  return std::string(static_cast<size_t>(width) - std::min<size_t>(n.size(), width), '0') + n;
}

// Laid out as `tovikctl export` writes a document, its parts in the export's order.
const std::string& Text() {
  static const std::string text = [] {
    std::string t =
        "{\n \"format\": \"tovik-configuration\",\n \"version\": 1,\n \"settings\": {},\n"
        " \"users\": [\n";
    for (int i = 0; i < kAccounts; ++i) {
      const std::string n = Number(i, 6);
      t += std::string(i ? ",\n" : "") + "  {\n   \"login\": \"user" + n +
           "\",\n   \"full_name\": \"User Number " + std::to_string(i) +
           "\",\n   \"mail_store\": \"U0" + n + "\",\n   \"password_stored\": \"0123456789ABCDEF\"" +
           ",\n   \"enabled\": true,\n   \"user_update\": false,\n   \"notify\": false," +
           "\n   \"notify_name\": \"\",\n   \"forward\": false,\n   \"forward_to\": \"\"," +
           "\n   \"keep_copy\": false,\n   \"print_queue\": \"\"\n  }";
    }
    t += "\n ],\n \"aliases\": [\n";
    for (int i = 0; i < kAliases; ++i)
      t += std::string(i ? ",\n" : "") + "  {\n   \"alias\": \"Alias" + Number(i, 6) +
           "\",\n   \"address\": \"user" + Number(i % kAccounts, 6) + "\"\n  }";
    // The other parts follow, as in an export of a site that has none of them.
    t += "\n ],\n \"autocc\": [],\n \"responders\": [],\n"
         " \"parsing_rules\": {\"destination\": [], \"source\": []},\n"
         " \"domains\": {\"hosted\": [], \"remote\": []},\n \"replacement_rules\": []\n}\n";
    return t;
  }();
  return text;
}

void BM_ParseDocument(benchmark::State& state) {
  for (auto _ : state) {
    nlohmann::ordered_json j;
    tovik::script::DocumentFault fault;
    if (!tovik::script::ParseDocument(Text(), j, fault)) state.SkipWithError(fault.text.c_str());
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
  nlohmann::ordered_json j;
  tovik::script::DocumentFault fault;
  if (!tovik::script::ParseDocument(Text(), j, fault)) state.SkipWithError(fault.text.c_str());
  for (auto _ : state) {
    tovik::script::Document d;
    std::string why;
    if (!tovik::script::ReadDocument(j, d, why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
