// Add refuses a responder address the list holds already, without regard to case, and
// gives a connector a name no row holds exactly, however the list came to be as it is;
// Set goes to the row it names, and the rows keep their order.
#include <functional>

#include "admin/routing/connect_page.h"
#include "admin/routing/responders_page.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using Strings = std::vector<std::string>;

// One scenario: the steps run on a newly seeded page, and the records are what must be left
// afterwards, in row order.
template <class Page>
struct Case {
  const char* what;
  std::function<void(Page&)> steps;
  Strings records;  // each record's name ':' the text Set gave it
};

// Selects the rows first, because the button works on the list's selection.
template <class Page>
void Click(Page& page, int list, int button, std::vector<int> rows) {
  page.UserSelectRows(list, std::move(rows));
  page.UserClick(button);
}

// The refusal must hold for seeded and added rows alike, and still be right after a Remove has
// shifted the row numbers.
TEST_F(RoutingPages, ResponderAddRefusesAKnownAddress) {
  using P = tovik::CPropPageResponders;
  auto add = [](P& page, const char* address) {
    page.UserTypeText(P::kIdAddress, address);
    page.UserClick(P::kIdAdd);
  };
  auto set = [](P& page, int row, const char* subject) {
    page.UserSelectRows(P::kIdResponderList, {row});
    page.UserTypeText(P::kIdSubject, subject);
    page.UserClick(P::kIdSet);
  };
  auto remove = [](P& page, int row) { Click(page, P::kIdResponderList, P::kIdRemove, {row}); };
  const Case<P> cases[] = {
      {"other case", [&](P& p) { add(p, "INFO@example.com"); }, {"info:", "help:", "sales:"}},
      {"same case", [&](P& p) { add(p, "help@example.com"); }, {"info:", "help:", "sales:"}},
      {"after a Remove of the first row",
       [&](P& p) {
         remove(p, 0);
         add(p, "Info@example.com");
         add(p, "SALES@example.com");
       },
       {"help:", "sales:", "Info:"}},
      {"after a Remove of a middle row",
       [&](P& p) {
         // The first add meets the shifted sales row and is refused. Help is accepted because the
         // old help row is gone, and that new row then refuses the last add.
         remove(p, 1);
         add(p, "sales@EXAMPLE.com");
         add(p, "Help@example.com");
         add(p, "help@example.com");
       },
       {"info:", "sales:", "Help:"}},
      {"after a Set, which goes to the selected row",
       [&](P& p) {
         // Leaves help at row 0 and sales at row 1, so the Set on row 1 must reach sales.
         remove(p, 0);
         set(p, 1, "S");
         // Refused, so the next add lands at row 2, where the second Set expects it.
         add(p, "sales@example.com");
         add(p, "new@example.com");
         set(p, 2, "N");
       },
       {"help:", "sales:S", "new:N"}},
  };
  for (const auto& c : cases) {
    // Each case has its own fixture, tree and file, so neither rows nor messages carry over from
    // the case before.
    AdminFixture g;
    g.MakeTree();
    g.WriteConfig("RESPOND.DAT",
                  "ResponderAddress0=info@example.com\r\nResponderAddress1=help@example.com\r\n"
                  "ResponderAddress2=sales@example.com\r\n");
    Strings records;
    ASSERT_TRUE(g.Run([&](ui::PropertySheet& sheet) {
      auto& page = Show<P>(sheet);
      c.steps(page);
      // The part before '@' keeps the case it was typed in, which tells an added "Info" from the
      // seeded "info".
      for (const auto& r : page.Responders())
        records.push_back(r.address.substr(0, r.address.find('@')) + ":" + r.subject);
      // The visible list must have as many rows as there are records, so a refused add may not
      // leave a stray row behind.
      EXPECT_EQ(Rows(page.List(P::kIdResponderList)).size(), records.size());
      sheet.PressOK();
    }));
    EXPECT_EQ(records, c.records) << c.what;
    // A known address is refused silently, without a message box.
    EXPECT_TRUE(g.ui.MessageTexts().empty()) << c.what;
  }
}

// A connector is added even when its host is known; only its name changes. With "mail" and "mail
// (1)" present, another "mail" becomes "mail (2)", while "MAIL" differs in case and keeps its
// name.
TEST_F(RoutingPages, ConnectAddNamesApartFromEveryRowExactly) {
  using P = tovik::CPropPageConnect;
  auto add = [](P& page, const char* host) {
    page.UserTypeText(P::kIdPopHost, host);
    page.UserClick(P::kIdAdd);
  };
  auto set = [](P& page, int row, const char* user) {
    page.UserSelectRows(P::kIdPopList, {row});
    page.UserTypeText(P::kIdUserName, user);
    page.UserClick(P::kIdSet);
  };
  auto remove = [](P& page, int row) { Click(page, P::kIdPopList, P::kIdRemove, {row}); };
  const Case<P> cases[] = {
      {"same case", [&](P& p) { add(p, "mail"); }, {"mail:", "pop:", "mail (1):", "mail (2):"}},
      {"other case", [&](P& p) { add(p, "MAIL"); }, {"mail:", "pop:", "mail (1):", "MAIL:"}},
      {"after a Remove of the first row",
       [&](P& p) {
         // Leaves "pop" and "mail (1)". The first add takes the freed plain name, and the second
         // skips the number in use and becomes "mail (2)".
         remove(p, 0);
         add(p, "mail");
         add(p, "mail");
       },
       {"pop:", "mail (1):", "mail:", "mail (2):"}},
      {"after a Remove of a middle row",
       [&](P& p) {
         // The first add gets the freed name "pop"; the second finds it taken and becomes "pop
         // (1)".
         remove(p, 1);
         add(p, "pop");
         add(p, "pop");
       },
       {"mail:", "mail (1):", "pop:", "pop (1):"}},
      {"Set goes to the row of exactly its name",
       [&](P& p) {
         // Leaves "mail (1)" at row 1 and puts "Mail (1)" at row 2. If Set looked up the name
         // without regard to case, "upper" would land on row 1 and overwrite "one".
         remove(p, 0);
         add(p, "Mail (1)");
         set(p, 1, "one");
         set(p, 2, "upper");
       },
       {"pop:", "mail (1):one", "Mail (1):upper"}},
  };
  for (const auto& c : cases) {
    AdminFixture g;
    g.MakeTree();
    // The third host already looks like a numbered name, so the numbering has to step over a name
    // that came from the file.
    g.WriteConfig("CONNECT.DAT",
                  "[POPHosts]\r\nPOPHost1=mail\r\nPOPHost2=pop\r\nPOPHost3=mail (1)\r\n");
    Strings records;
    ASSERT_TRUE(g.Run([&](ui::PropertySheet& sheet) {
      auto& page = Show<P>(sheet);
      c.steps(page);
      for (const auto& r : page.Connectors()) records.push_back(r.name + ":" + r.userName);
      sheet.PressOK();
    }));
    EXPECT_EQ(records, c.records) << c.what;
    EXPECT_TRUE(g.ui.MessageTexts().empty()) << c.what;
  }
}

}  // namespace
