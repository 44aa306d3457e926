// The list the Qt benchmarks show: one multi-selection report list of accounts, with its
// two columns and `rows` rows appended at once, as the accounts page fills it.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_template.h"

namespace tovik::bench {

inline ui::DialogTemplate AccountListTemplate(int list_id) {
  ui::DialogTemplate t;
  t.controls = {ui::ReportList(list_id, ui::kMultiSelect).Height(400)};
  return t;
}

inline void FillAccountList(ui::ReportListModel& list, int rows) {
  list.InsertColumn(0, "Account Name", 100);
  list.InsertColumn(1, "Account Holder", 150);
  std::vector<std::vector<std::string>> texts;
  texts.reserve(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i)
    texts.push_back({"user" + std::to_string(i), "User Number " + std::to_string(i)});
  list.AppendRows(std::move(texts));
}

}  // namespace tovik::bench
