// Many entries added to a drop-down at once land where one AddString after another
// would put them, with the selection still on the same entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/scripted_ui.h"

namespace {

constexpr int kSortedBox = 101;
constexpr int kPlainBox = 102;

class BoxDialog : public ui::Dialog {
 public:
  BoxDialog()
      : ui::Dialog([] {
          ui::DialogTemplate t;
          t.caption = "Boxes";
          t.controls.push_back(ui::ComboBox(kSortedBox, "s", ui::kSorted));
          t.controls.push_back(ui::ComboBox(kPlainBox, "p"));
          return t;
        }()) {}
};

std::vector<std::string> Entries(const ui::Dialog& d, int id) {
  std::vector<std::string> out;
  for (int i = 0; i < d.GetCount(id); ++i) out.push_back(d.GetLBText(id, i));
  return out;
}

TEST(AddStrings, SameEntriesAndSelectionAsOneAtATime) {
  struct Case {
    std::vector<std::string> before;
    int selected;  // index into `before`, or -1
    std::vector<std::string> added;
  };
  const Case cases[] = {
      {{}, -1, {}},
      {{""}, -1, {"b@x", "a@x", "C@x"}},
      {{"", "m@x"}, 1, {"z@x", "a@x", "M@x", "m@x", "b@x"}},  // equals go after old ones
      {{"a", "c"}, 0, {"B", "b", "A", "a"}},                     // equals keep their order
      {{"a", "c"}, 1, {"b", "d", "e"}},                          // already in order
      {{"a", "b"}, 1, {"B"}},
  };
  for (const Case& c : cases) {
    for (int id : {kSortedBox, kPlainBox}) {
      ui::ScriptedUi ui;
      BoxDialog one, many;
      for (BoxDialog* d : {&one, &many}) {
        d->Attach(ui);
        d->Create();
        for (const std::string& s : c.before) d->AddString(id, s);
        d->SetCurSel(id, c.selected);
      }
      for (const std::string& s : c.added) one.AddString(id, s);
      many.AddStrings(id, c.added);
      EXPECT_EQ(Entries(many, id), Entries(one, id)) << c.added.size() << " added, box " << id;
      EXPECT_EQ(many.GetCurSel(id), one.GetCurSel(id)) << c.added.size() << " added, box " << id;
    }
  }
}

}  // namespace
