// The administrator over a temporary base directory, opened on the routing pages: a
// page of the open sheet is shown and driven as a user does, then OK is pressed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/admin_fixture.h"

namespace routing_pages {

using testing_support::AdminFixture;

// Shows the page of type `Page` on the open sheet and returns it.
template <class Page>
Page& Show(ui::PropertySheet& sheet) {
  for (int i = 0; i < sheet.PageCount(); ++i)
    if (auto* page = dynamic_cast<Page*>(&sheet.Page(i))) {
      sheet.SetActivePage(i);
      return *page;
    }
  throw std::logic_error("no such page on the sheet");
}

// The page of type `Page` among the pages of an administrator not yet run.
template <class Page>
Page& Find(tovik::AdminApp& app) {
  for (const auto& page : app.pages())
    if (auto* p = dynamic_cast<Page*>(page.get())) return *p;
  throw std::logic_error("no such page");
}

class RoutingPages : public ::testing::Test {
 protected:
  void SetUp() override { f.MakeTree(); }

  // Runs the administrator; `drive` acts on the page of type `Page`, then OK is pressed.
  template <class Page>
  bool Drive(const std::function<void(Page&)>& drive) {
    return f.Run([&](ui::PropertySheet& sheet) {
      drive(Show<Page>(sheet));
      sheet.PressOK();
    });
  }
  // The texts of the messages shown, in order.
  std::vector<std::string> Messages() const { return f.ui.MessageTexts(); }
  std::string Written(const std::string& name) const { return f.ReadConfig(name); }

  AdminFixture f;
};

// The rows of a report list: the cells of each row joined with '='.
inline std::vector<std::string> Rows(const ui::ReportListModel& list) {
  std::vector<std::string> out;
  for (int row = 0; row < list.RowCount(); ++row) {
    std::string text = list.Text(row, 0);
    for (int col = 1; col < list.ColumnCount(); ++col) text += "=" + list.Text(row, col);
    out.push_back(text);
  }
  return out;
}

}  // namespace routing_pages
