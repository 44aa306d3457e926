// Add refuses an alias or AutoCC address the list holds already, without regard to case,
// however the list came to be as it is; the rows keep their order.
#include <gtest/gtest.h>

#include <functional>

#include "admin/accounts/alias_page.h"
#include "admin/accounts/autocc_page.h"
#include "tests/accounts/page_rig.h"

namespace tovik {
namespace {

using testing_support::PageRig;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// Each row's cells joined with '='.
Strings Rows(const ui::Dialog& page, int id) {
  // A one-column list gives plain cell text with no '=' at all, which is why the AutoCC rows below
  // are bare addresses.
  const auto& list = page.Ctl(id).list;
  Strings out;
  for (int row = 0; row < list.RowCount(); ++row) {
    std::string text = list.Text(row, 0);
    for (int c = 1; c < list.ColumnCount(); ++c) text += "=" + list.Text(row, c);
    out.push_back(text);
  }
  return out;
}

// One scenario: steps drives an opened page as a user would, and rows is the list expected
// afterwards in the form Rows gives. It is a template because the two pages are separate types
// with their own control ids.
template <class Page>
struct Case {
  const char* what;
  std::function<void(Page&)> steps;
  Strings rows;
};

TEST(DuplicateRefusals, AliasAdd) {
  using P = CPropPageAlias;
  auto add = [](P& page, const char* alias) {
    page.UserTypeText(P::kIdNewAlias, alias);
    page.UserClick(P::kIdAdd);
  };
  auto remove = [](P& page, int row) {
    // The row counts in the list as it stands at that moment, so after a Remove of row 0 the old
    // row 1 is reached as row 0.
    page.UserSelectRows(P::kIdList, {row});
    page.UserClick(P::kIdRemove);
  };
  auto set = [](P& page, int row, const char* name) {
    page.UserSelectRows(P::kIdList, {row});
    page.UserTypeText(P::kIdName, name);
    page.UserClick(P::kIdSet);
  };
  // The blanks typed around " help " are dropped before the comparison, so that case is a refusal
  // too and not a fourth row.
  const Case<P> cases[] = {
      {"other case", [&](P& p) { add(p, "SALES"); }, {"sales=jsmith", "help=bob", "info=ann"}},
      {"same case", [&](P& p) { add(p, " help "); }, {"sales=jsmith", "help=bob", "info=ann"}},
      {"after a Remove of the first row",
       [&](P& p) {
         remove(p, 0);
         // The removed alias is free again. It goes in at the end, in the case typed and with no
         // name yet, hence "Sales="; INFO is still refused because info has only moved up a row.
         add(p, "Sales");
         add(p, "INFO");
       },
       {"help=bob", "info=ann", "Sales="}},
      {"after a Remove of a middle row",
       [&](P& p) {
         remove(p, 1);
         add(p, "Info");
         add(p, "HELP");
         // Refused because of the HELP added just before, so new rows count in the search as well
         // as those read from the file.
         add(p, "help");
       },
       {"sales=jsmith", "info=ann", "HELP="}},
      {"after a Set of the name it maps to",
       [&](P& p) {
         set(p, 1, "carol");
         add(p, "help");
         add(p, "bob");  // a mapped name is no alias
       },
       {"sales=jsmith", "help=carol", "info=ann", "bob="}},
      {"Set after a Remove goes to the row of its alias",
       [&](P& p) {
         remove(p, 0);
         set(p, 1, "zed");
         // With sales gone, help is row 0 and info row 1. The new alias lands in row 2, and the
         // next Set must reach it there; a row number left over from before the Remove would
         // change another entry.
         add(p, "new");
         set(p, 2, "amy");
       },
       {"help=bob", "info=zed", "new=amy"}},
  };
  for (const auto& c : cases) {
    PageRig<P> r;
    WriteFile(r.config() + "ALIAS.DAT",
              "AliasMap1=sales\r\nAlias1=jsmith\r\nAliasMap2=help\r\nAlias2=bob\r\n"
              "AliasMap3=info\r\nAlias3=ann\r\n");
    P& page = r.Open();
    c.steps(page);
    EXPECT_EQ(Rows(page, P::kIdList), c.rows) << c.what;
    // A refusal is silent: the unchanged rows are its one sign here.
    EXPECT_TRUE(r.Messages().empty()) << c.what;
  }
}

TEST(DuplicateRefusals, AutoCcAdd) {
  using P = CPropPageAutoCC;
  auto add = [](P& page, const char* address) {
    page.UserTypeText(P::kIdNewAddress, address);
    page.UserClick(P::kIdAdd);
  };
  auto remove = [](P& page, int row) {
    page.UserSelectRows(P::kIdAddressList, {row});
    page.UserClick(P::kIdRemove);
  };
  const Case<P> cases[] = {
      {"other case", [&](P& p) { add(p, "A@X.ORG"); }, {"a@x.org", "b@x.org", "c@x.org"}},
      {"same case", [&](P& p) { add(p, "b@x.org"); }, {"a@x.org", "b@x.org", "c@x.org"}},
      {"after a Remove of the first row",
       [&](P& p) {
         remove(p, 0);
         add(p, "A@x.org");
         add(p, "c@X.org");
       },
       {"b@x.org", "c@x.org", "A@x.org"}},
      {"after a Remove of a middle row",
       [&](P& p) {
         remove(p, 1);
         add(p, "C@X.ORG");
         add(p, "B@x.org");
         add(p, "b@x.org");
       },
       {"a@x.org", "c@x.org", "B@x.org"}},
      {"after a Set",
       [&](P& p) {
         p.UserSelectRows(P::kIdAddressList, {1});
         p.UserClick(P::kIdMailingList);
         p.UserClick(P::kIdSet);
         add(p, "B@X.ORG");
         add(p, "d@x.org");
       },
       {"a@x.org", "b@x.org", "c@x.org", "d@x.org"}},
  };
  for (const auto& c : cases) {
    PageRig<P> r;
    WriteFile(r.config() + "AUTOCC.DAT",
              "[CCList]\r\nOriginator0=a@x.org\r\nOriginator1=b@x.org\r\nOriginator2=c@x.org\r\n");
    P& page = r.Open();
    c.steps(page);
    EXPECT_EQ(Rows(page, P::kIdAddressList), c.rows) << c.what;
    Strings addresses;
    // The page's entries are checked against the same rows as the list control, since a Remove or
    // Add that changed one without the other would make a later row number point at the wrong
    // entry.
    for (const auto& e : page.entries()) addresses.push_back(e.address);
    EXPECT_EQ(addresses, c.rows) << c.what;
    EXPECT_TRUE(r.Messages().empty()) << c.what;
  }
}

}  // namespace
}  // namespace tovik
