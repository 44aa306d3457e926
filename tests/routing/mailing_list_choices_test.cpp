// The responder page's list choices follow the AutoCC page's marks: on random marks and
// unmarks, in any case, both choice lists hold what a scan of every entry would give.
#include <algorithm>
#include <random>

#include "admin/routing/responders_page.h"
#include "platform/ascii_case.h"
#include "tests/routing/routing_pages.h"

namespace {

using namespace routing_pages;
using P = tovik::CPropPageResponders;
using Strings = std::vector<std::string>;

// The choices as the page keeps them, searched entry by entry: a sorted insert when no
// entry equals the address without regard to case, the first equal one removed.
void Mark(Strings& items, const std::string& address) {
  for (const auto& item : items)
    if (platform::EqualsIgnoringCase(item, address)) return;
  items.insert(std::upper_bound(items.begin(), items.end(), address,
                                [](const std::string& a, const std::string& b) {
                                  return platform::CompareIgnoringCase(a, b) < 0;
                                }),
               address);
}
void Unmark(Strings& items, const std::string& address) {
  for (auto it = items.begin(); it != items.end(); ++it)
    if (platform::EqualsIgnoringCase(*it, address)) {
      items.erase(it);
      return;
    }
}

TEST_F(RoutingPages, MailingListChoicesFollowMarksAsAScanWould) {
  const Strings addresses = {"a@x", "A@X", "b@x", "B@x", "", "ab@x", "a@xx", "[l]@x", "_@x"};
  ASSERT_TRUE(Drive<P>([&](P& page) {
    std::mt19937 rng(99);
    Strings want = page.Ctl(P::kIdSubscribe).items;
    for (int step = 0; step < 3000; ++step) {
      const std::string& address = addresses[rng() % addresses.size()];
      if (rng() % 3) {
        page.MailingListMarked(address);
        Mark(want, address);
      } else {
        page.MailingListUnmarked(address);
        Unmark(want, address);
      }
      ASSERT_EQ(page.Ctl(P::kIdSubscribe).items, want) << "step " << step;
      ASSERT_EQ(page.Ctl(P::kIdUnsubscribe).items, want) << "step " << step;
    }
  }));
}

}  // namespace
