/*
 * Builds the text of a change to one file, either from its two contents or from a recorded item
 * that brings its own hunks. Both ways take their heading from Labels, so the two outputs agree in
 * form.
 */
#include "apps/tovikctl/history_printing.h"

#include "admin/script/unified_diff.h"

namespace tovikctl {
namespace {

std::string Labels(const std::string& rel, bool before, bool after, bool binary) {
  std::string from = before ? "a/" + rel : "/dev/null";
  std::string to = after ? "b/" + rel : "/dev/null";
  if (binary) return "Binary files " + from + " and " + to + " differ\n";
  return "--- " + from + "\n+++ " + to + "\n";
}

bool Binary(const std::optional<std::string>& bytes) {
  return bytes && bytes->find('\0') != std::string::npos;
}

}  // namespace

std::string FileDiff(const std::string& rel, const std::optional<std::string>& before,
                     const std::optional<std::string>& after) {
  // Two absent files compare equal as well, while an absent file and an empty one differ and get a
  // heading with /dev/null on one side.
  if (before == after) return {};
  bool binary = Binary(before) || Binary(after);
  std::string out = Labels(rel, before.has_value(), after.has_value(), binary);
  if (!binary)
    out += tovik::script::UnifiedDiffHunks(before.value_or(std::string()),
                                           after.value_or(std::string()));
  return out;
}

std::string ItemDiff(const tovik::history::Item& item) {
  using tovik::history::Item;
  if (item.kind != Item::Kind::kFile) return "new directory b/" + item.path + "/\n";
  // An item of the form kWhole gets the one-line binary notice, and its payload is not printed.
  bool binary = item.form == Item::Form::kWhole;
  std::string out = Labels(item.path, item.before.present, item.after.present, binary);
  if (!binary) out += item.payload;
  return out;
}

}  // namespace tovikctl
