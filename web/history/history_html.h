// The HTML of the history's pages. Everything taken from the history (names, programs,
// paths, diffs: outside input) is shown as Latin-1 text, escaped for its place.
#pragma once

#include <string>
#include <vector>

#include "admin/history/entry.h"
#include "admin/script/change_revert.h"

namespace tovik::web {

inline constexpr int kHistoryRowsShown = 50;

struct HistoryListPage {
  std::vector<history::Entry> entries;  // this page's, newest first
  std::string file_filter, who_filter;  // as typed (UTF-8)
  int page = 0;                         // counted from 0
  int pages = 1;
  std::size_t matching = 0;  // entries that pass the filter
  std::string note;          // a problem to show (the lock held, damaged entries)
};

std::string HistoryListHtml(const std::string& user, const HistoryListPage& page);

// One change: who, when, its diff, the Revert form.
std::string HistoryEntryHtml(const std::string& csrf_token, const history::Entry& entry,
                             const std::string& diff, const std::vector<std::string>& unshown);

// What a revert of `id` did (or why it did nothing).
std::string RevertResultHtml(const std::string& id, const script::RevertOutcome& outcome);

// A short page with a message and the way back to the history.
std::string HistoryMessageHtml(const std::string& title, const std::string& message);

// The paths of an entry as listed: directories and mailboxes made end with '/'.
std::vector<std::string> ListedFiles(const history::Entry& entry);

}  // namespace tovik::web
