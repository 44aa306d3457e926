// The rows of a list by their first column's text without regard to case ('A'..'Z'
// folded onto 'a'..'z', as the list's FindText compares): for each folded text, the
// rows holding it, top row first. A duplicate check is then one hash look-up instead of
// a pass over the whole list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

class RowTextIndex {
 public:
  void Clear() { rows_.clear(); }
  void Reserve(size_t count) { rows_.reserve(count); }

  // `row` now holds `text`. Appending rows in order costs O(1) each.
  void Add(int row, std::string_view text);
  // `row` no longer holds `text`.
  void Remove(int row, std::string_view text);

  // The rows holding `text` without regard to case, in ascending order; null when none.
  const std::vector<int>* Find(std::string_view text) const;

 private:
  std::unordered_map<std::string, std::vector<int>> rows_;
};

}  // namespace ui
