// The lists of the accounts page's fields outside the program (the bash completion, the
// manual page, the document's schema) name exactly the fields of the engine's table.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "admin/script/account_fields.h"

namespace {

using tovik::script::AccountFieldKind;
using tovik::script::kAccountFields;

// Reads a file by its path below TOVIK_TEST_SOURCE_DIR. A file that cannot be opened gives an
// empty string and no failure here. The tests notice it later: Between misses its first marker,
// and parsing the schema throws on empty text.
std::string Source(const std::string& path) {
  std::ifstream in(std::string(TOVIK_TEST_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every "--word" in `text`.
std::set<std::string> Flags(const std::string& text, const std::string& escape = "") {
  std::set<std::string> out;
  // Only whether `escape` is empty matters, not its value. The second pattern is for manual page
  // source, where a hyphen is written as \-, so \-\-full\-name is matched whole and becomes
  // --full-name below.
  std::regex flag(escape.empty() ? "--[a-z][a-z-]*" : R"(\\-\\-[a-z](?:[a-z]|\\-)*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), flag); it != std::sregex_iterator();
       ++it) {
    std::string f = it->str();
    if (!escape.empty()) f = std::regex_replace(f, std::regex(R"(\\-)"), "-");
    out.insert(f);
  }
  return out;
}

// The expected side of the flag comparisons. With ticks_only it keeps just the rows of kind kFlag,
// the ones that complete to yes or no.
std::set<std::string> TableFlags(bool ticks_only) {
  std::set<std::string> out;
  for (const auto& row : kAccountFields)
    if (!ticks_only || row.kind == AccountFieldKind::kFlag) out.insert(row.flag);
  return out;
}

// The text between `from` and the next `to`.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  size_t a = text.find(from);
  EXPECT_NE(a, std::string::npos) << from;
  // EXPECT_NE does not leave the function, so this return keeps npos out of the offset arithmetic
  // below.
  if (a == std::string::npos) return {};
  size_t b = text.find(to, a + from.size());
  // Without a closing marker the rest of the text is returned.
  return text.substr(a + from.size(), b == std::string::npos ? std::string::npos : b - a - from.size());
}

TEST(FieldLists, TheCompletionOffersEveryFieldFlag) {
  const std::string completion = Source("packaging/completion/tovikctl");
  // The flags user add and set complete, and the ones that complete to yes or no.
  std::string user = Between(completion, "$sub == add || $sub == set) ]]; then", "fi");
  EXPECT_EQ(Flags(user), TableFlags(false));
  std::string ticks = Between(completion, "case $prev in", "COMPREPLY=($(compgen -W \"yes no\"");
  std::set<std::string> offered;
  // The stretch starts at the top of the case statement and may hold labels of options that are no
  // account fields, so only flags found in the table are kept.
  for (const auto& f : Flags(ticks))
    if (TableFlags(false).count(f)) offered.insert(f);
  offered.erase("--password");  // completes to '-'
  EXPECT_EQ(offered, TableFlags(true));
}

TEST(FieldLists, TheManualNamesEveryFieldFlagAndKey) {
  const std::string man = Source("packaging/man/tovikctl.1");
  std::string fields = Between(man, ".I FIELDS\nare", ".B list");
  EXPECT_EQ(Flags(fields, "man"), TableFlags(false));
  std::string document = Between(man, ".B users\n", ".BR aliases");
  for (const auto& row : kAccountFields)
    EXPECT_NE(document.find(row.key), std::string::npos) << row.key;
}

TEST(FieldLists, TheSchemaNamesEveryAccountKey) {
  auto schema = nlohmann::json::parse(Source("docs/configuration-document.schema.json"));
  // On this non-const value operator[] adds a null for a key that is absent, so a schema without
  // the properties gives an empty set and fails the comparison below.
  const auto& account = schema["$defs"]["account"]["properties"];
  // These two keys are added to those of the table's rows. Comparing whole sets catches a key
  // missing from the schema as well as one too many, whatever their order.
  std::set<std::string> keys = {tovik::script::kLoginKey, tovik::script::kStoredPasswordKey};
  for (const auto& row : kAccountFields) keys.insert(row.key);
  std::set<std::string> documented;
  for (const auto& [key, value] : account.items()) documented.insert(key);
  EXPECT_EQ(documented, keys);
}

}  // namespace
