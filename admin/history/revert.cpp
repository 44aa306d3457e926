/*
 * Works out how to undo one history entry and then does it, in two steps. PlanRevert gathers the
 * entry's file items by path, compares what the file holds now with the ids recorded before and
 * after the change, and sorts the path into steps, refusals or unchanged. Contents are rebuilt in
 * memory by walking a path's items from last to first. Planning writes nothing; CarryOutRevert
 * takes the finished steps to the file system.
 */
#include "admin/history/revert.h"

#include <map>

#include "admin/history/content.h"
#include "admin/history/hunks.h"

namespace tovik::history {
namespace {

// The latest entry after `entry` that changed `path`, if any.
std::string LaterChange(const Store& store, const Entry& entry, const std::string& path) {
  std::vector<Damage> damage;
  std::string found;
  // List gives entries in ascending id order, and ids have a fixed width, so comparing them as
  // strings compares their times. The last match therefore is the latest change.
  for (const Entry& e : store.List(damage)) {
    if (e.id <= entry.id) continue;
    for (const Item& item : e.items)
      if (item.path == path) found = e.id;
  }
  return found;
}

// The content before the items (all of one path, in the order written), from `now`.
std::optional<std::string> Before(const std::vector<const Item*>& items, const std::string& now,
                                  bool anywhere) {
  const Item& first = *items.front();
  if (!first.before.present) return std::nullopt;
  // A whole payload is the content before the first change, so the later items need not be undone.
  if (first.form == Item::Form::kWhole) return first.payload;
  std::string text = now;
  // Each item's record fits only the content that item left behind. For A to B to C, the second
  // item turns C into B, and only then can the first turn B into A.
  for (size_t i = items.size(); i-- > 0;) {
    const Item& item = *items[i];
    if (item.form == Item::Form::kWhole) {
      if (i == 0) return item.payload;
      return std::nullopt;  // a file turned binary in between: no line to follow
    }
    if (item.form == Item::Form::kAgainstAfter) {
      // Only from the very content the change wrote.
      if (IdOf(text) != item.after) return std::nullopt;
      auto undone = DecompressAgainst(item.payload, text, item.before.size);
      if (!undone) return std::nullopt;
      text = std::move(*undone);
      continue;
    }
    // A change that removed the file has no content after it, so its hunks are undone from empty
    // text.
    auto undone = UndoHunks(item.after.present ? text : std::string(), item.payload, anywhere);
    if (!undone) return std::nullopt;
    text = std::move(*undone);
  }
  return text;
}

}  // namespace

RevertPlan PlanRevert(const Store& store, const Entry& entry, bool force) {
  RevertPlan plan;
  std::map<std::string, std::vector<const Item*>> by_path;
  std::vector<std::string> order;
  for (const Item& item : entry.items) {
    if (item.kind != Item::Kind::kFile) {
      plan.kept.push_back(item.path + "/");
      continue;
    }
    // The map sorts by path, so `order` keeps the paths as the entry first wrote them.
    if (by_path[item.path].empty()) order.push_back(item.path);
    by_path[item.path].push_back(&item);
  }
  for (const std::string& path : order) {
    const auto& items = by_path[path];
    // Only the two ends count for a file written more than once: for A to B to C these are the ids
    // of A and C.
    const ContentId& before = items.front()->before;
    const ContentId& after = items.back()->after;
    RevertStep step;
    step.path = path;
    step.current = ReadPlainFile(store.base() + path);
    const ContentId now = IdOfFile(step.current);
    if (now == before) {
      plan.unchanged.push_back(path);
      continue;
    }
    const bool changed = now != after;
    if (changed && !force) {
      std::string later = LaterChange(store, entry, path);
      plan.refusals.push_back(later.empty() ? path + " was changed by another program since"
                                            : path + " was changed since by entry " + later);
      continue;
    }
    if (!before.present) {
      step.remove = true;
    } else {
      auto bytes = Before(items, step.current.value_or(std::string()), changed);
      // An unchanged file must come back to exactly the recorded id. A file changed since keeps
      // its other changes, so its result cannot be held to that id.
      if (!bytes || (!changed && IdOf(*bytes) != before)) {
        plan.refusals.push_back(changed ? path + " cannot be reverted: the lines that change "
                                              "made are no longer there"
                                        : path + " cannot be reverted: its record is damaged");
        continue;
      }
      step.bytes = std::move(*bytes);
    }
    plan.steps.push_back(std::move(step));
  }
  return plan;
}

bool CarryOutRevert(const Store& store, const RevertPlan& plan, platform::FileSystem& fs,
                    std::string& error) {
  bool ok = true;
  // A failed step does not stop the ones after it; the reasons collect in `error`, one per line.
  for (const RevertStep& step : plan.steps) {
    const std::string path = store.base() + step.path;
    std::string reason;
    bool done = step.remove ? fs.RemoveFile(path) : fs.WriteFileAtomically(path, step.bytes, &reason);
    if (!done) {
      error += (error.empty() ? "" : "\n") + std::string("could not ") +
               (step.remove ? "remove " : "write ") + step.path +
               (reason.empty() ? "" : ": " + reason);
      ok = false;
    }
  }
  return ok;
}

}  // namespace tovik::history
