/*
 * Renders changes as unified diff text, either from two contents in memory or from a history
 * entry. EntryDiff orders an entry's items by path and sends each down one of two ways: ItemDiff
 * prints from what the item itself keeps, while a kAgainstAfter item first has its old content
 * rebuilt from the file on disk and then goes through FileDiff.
 */
#include "admin/script/change_diff.h"

#include <algorithm>

#include "admin/history/content.h"
#include "admin/script/unified_diff.h"
#include "platform/files.h"

namespace tovik::script {
namespace {

std::string Labels(const std::string& rel, bool before, bool after, bool binary) {
  std::string from = before ? "a/" + rel : "/dev/null";
  std::string to = after ? "b/" + rel : "/dev/null";
  if (binary) return "Binary files " + from + " and " + to + " differ\n";
  return "--- " + from + "\n+++ " + to + "\n";
}

// An absent file is not binary, so a newly created text file still gets its hunks.
bool Binary(const std::optional<std::string>& bytes) {
  return bytes && bytes->find('\0') != std::string::npos;
}

}  // namespace

std::string FileDiff(const std::string& rel, const std::optional<std::string>& before,
                     const std::optional<std::string>& after) {
  // Two absent files are equal too, but an absent and an empty one are not: creating an empty file
  // still yields its labels.
  if (before == after) return {};
  bool binary = Binary(before) || Binary(after);
  std::string out = Labels(rel, before.has_value(), after.has_value(), binary);
  if (!binary)
    out += UnifiedDiffHunks(before.value_or(std::string()),
                                           after.value_or(std::string()));
  return out;
}

std::string ItemDiff(const history::Item& item) {
  using history::Item;
  if (item.kind != Item::Kind::kFile) return "new directory b/" + item.path + "/\n";
  // A kWhole item gets only the "Binary files" line. Any other payload is appended as it stands,
  // so a kAgainstAfter item must not come here.
  bool binary = item.form == Item::Form::kWhole;
  std::string out = Labels(item.path, item.before.present, item.after.present, binary);
  if (!binary) out += item.payload;
  return out;
}

std::string EntryDiff(const std::string& base, const history::Entry& entry,
                      std::vector<std::string>& unshown) {
  using history::Item;
  std::vector<const Item*> items;
  for (const Item& item : entry.items) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(),
                   [](const Item* a, const Item* b) { return a->path < b->path; });
  std::string out;
  for (const Item* item : items) {
    if (item->form != Item::Form::kAgainstAfter) {
      out += ItemDiff(*item);
      continue;
    }
    // Kept against the content the change wrote: shown while the file still holds it.
    auto now = history::ReadPlainFile(platform::WithTrailingSeparator(base) + item->path);
    // The payload unpacks only against the exact bytes the change wrote, hence the identity check
    // first. A missing file, a changed one and a failed unpacking all end in `unshown`.
    auto before = now && history::IdOf(*now) == item->after
                      ? history::DecompressAgainst(item->payload, *now, item->before.size)
                      : std::nullopt;
    if (!before) {
      unshown.push_back(item->path);
      continue;
    }
    out += FileDiff(item->path, before, now);
  }
  return out;
}

}  // namespace tovik::script
