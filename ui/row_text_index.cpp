/*
 * Maps each folded text to an ascending list of rows.
 */
#include "ui/row_text_index.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace ui {

void RowTextIndex::Add(int row, std::string_view text) {
  std::vector<int>& rows = rows_[platform::ToLowerAscii(text)];
  // Out-of-order rows are inserted in place: adding 5 to {2,7} gives {2,5,7}.
  if (rows.empty() || rows.back() < row)
    rows.push_back(row);
  else
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void RowTextIndex::Remove(int row, std::string_view text) {
  auto it = rows_.find(platform::ToLowerAscii(text));
  if (it == rows_.end()) return;
  std::vector<int>& rows = it->second;
  auto at = std::lower_bound(rows.begin(), rows.end(), row);
  if (at != rows.end() && *at == row) rows.erase(at);
  // Dropping an emptied list keeps Find from returning one, which lets FindText call front()
  // unchecked.
  if (rows.empty()) rows_.erase(it);
}

const std::vector<int>* RowTextIndex::Find(std::string_view text) const {
  auto it = rows_.find(platform::ToLowerAscii(text));
  return it == rows_.end() ? nullptr : &it->second;
}

}  // namespace ui
