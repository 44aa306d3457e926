/*
 * Applies subscription lines to the recipient lists in memory, one line at a time. The entries are
 * first indexed by lower-cased address; each usable line is then looked up there, and the first
 * character of its value picks adding or removing. Changes are made in place, so a reading that
 * ends early keeps those already made.
 */
#include "admin/accounts/subscription_file.h"

#include <algorithm>
#include <unordered_map>

#include "admin/accounts/key_names.h"
#include "admin/core/config_syntax.h"
#include "platform/ascii_case.h"

namespace tovik {
namespace {

bool SameAddress(std::string_view a, std::string_view b) { return KeyEquals(a, b); }

void Subscribe(std::vector<std::string>& copies, const std::string& who) {
  for (const auto& c : copies)
    if (SameAddress(c, who)) return;
  // A new subscriber goes to the front; one already listed keeps its place.
  copies.insert(copies.begin(), who);
}

void Unsubscribe(std::vector<std::string>& copies, const std::string& who) {
  auto it = std::find_if(copies.begin(), copies.end(),
                         [&](const std::string& c) { return SameAddress(c, who); });
  if (it != copies.end()) copies.erase(it);
}

}  // namespace

bool ApplySubscriptions(std::string_view bytes, std::vector<AutoCcEntry>& entries,
                        bool* cr_line_ends) {
  std::unordered_map<std::string, size_t> first_by_address;
  // emplace leaves an index already stored alone, so of several entries with the same address the
  // first gets the changes.
  for (size_t i = 0; i < entries.size(); ++i)
    first_by_address.emplace(platform::ToLowerAscii(entries[i].address), i);
  ConfigFileReader reader(bytes);
  std::string key, value;
  for (;;) {
    LineResult r = reader.ReadConfigLine(key, value);
    if (reader.cr_line_ends()) {
      if (cr_line_ends) *cr_line_ends = true;
      return false;
    }
    if (reader.overflowed()) return false;
    bool skip =
        (!key.empty() && (key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[')) ||
        r == LineWithoutEquals || r == LineEndOfFile;
    if (!skip) {
      TrimBlanks(key);
      TrimBlanks(value);
      auto it = first_by_address.find(platform::ToLowerAscii(key));
      if (it != first_by_address.end()) {
        // The change is one character and the subscriber; an empty value leaves an
        // empty subscriber to remove.
        std::string who = value.size() > 1 ? value.substr(1) : std::string();
        // With "+ann" `who` is "ann" and is added; with "-ann" it is removed.
        auto& copies = entries[it->second].recipients;
        if (!value.empty() && value[0] == '+')
          Subscribe(copies, who);
        else
          Unsubscribe(copies, who);
      }
    }
    // LineWithoutEquals only skips its line; other results end the loop here.
    if (r != LineComplete && r != LineWithoutEquals) break;
  }
  return true;
}

}  // namespace tovik
