#include "admin/script/document_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// A random value: objects of up to 40 members whose values are texts, numbers, arrays or
// objects, so that objects grow past their room while holding containers.
std::string RandomValue(std::mt19937& rng, int depth) {
  const unsigned kind = depth > 3 ? rng() % 3 : rng() % 5;
  if (kind == 0) return "\"t" + std::to_string(rng() % 100) + "\"";
  if (kind == 1) return std::to_string(static_cast<int>(rng() % 2001) - 1000);
  if (kind == 2) return rng() % 2 ? "true" : "null";
  std::string out = kind == 3 ? "[" : "{";
  const unsigned n = rng() % 41;
  for (unsigned i = 0; i < n; ++i) {
    if (i) out += ",";
    if (kind == 4) out += "\"k" + std::to_string(i) + "\":";
    out += RandomValue(rng, depth + 1);
  }
  return out + (kind == 3 ? "]" : "}");
}

// The tree is the one the library's own parser builds, member order included.
TEST(ParseDocument, BuildsTheTreeTheLibraryBuilds) {
  std::mt19937 rng(31);
  for (int round = 0; round < 200; ++round) {
    const std::string text = "{\"a\":" + RandomValue(rng, 0) + ",\"b\":" + RandomValue(rng, 0) +
                             ",\"c\":[" + RandomValue(rng, 1) + "]}";
    Json tree;
    tovik::script::DocumentFault fault;
    ASSERT_TRUE(tovik::script::ParseDocument(text, tree, fault)) << fault.text;
    EXPECT_EQ(tree, Json::parse(text)) << text;
  }
}

}  // namespace
