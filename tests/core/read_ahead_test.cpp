// Reading a page's file ahead on another thread and applying pages while their files are
// written on others: the results must be exactly those of doing it in place.
#include "admin/core/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "admin/core/write_behind.h"
#include "tests/support/temp_dir.h"
#include "ui/property_sheet.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Counted {
  std::string text;
  int read = 0;
};

// The early result is taken while the file stays as it was; a file changed, created or
// removed since the reading started is read again when the page takes it.
TEST(ReadAhead, TakesTheEarlyResultOnlyForTheFileAsItWasRead) {
  TempDir dir;
  std::atomic<int> reads{0};
  auto reader = [&] { return Counted{ReadFile(dir / "F.DAT"), ++reads}; };
  struct Case {
    const char* name;
    std::function<void()> before_start, after_start;
    std::string expected;
    int reads;
  } cases[] = {
      {"unchanged", [&] { WriteFile(dir / "F.DAT", "one"); }, [] {}, "one", 1},
      {"replaced", [&] { WriteFile(dir / "F.DAT", "one"); },
       [&] {
         WriteFile(dir / "new", "two!");
         rename((dir / "new").c_str(), (dir / "F.DAT").c_str());
       },
       "two!", 2},
      {"rewritten in place", [&] { WriteFile(dir / "F.DAT", "one"); },
       [&] { WriteFile(dir / "F.DAT", "three"); }, "three", 2},
      {"created", [&] { remove((dir / "F.DAT").c_str()); },
       [&] { WriteFile(dir / "F.DAT", "four"); }, "four", 2},
      {"removed", [&] { WriteFile(dir / "F.DAT", "one"); },
       [&] { remove((dir / "F.DAT").c_str()); }, "", 2},
      {"missing", [&] { remove((dir / "F.DAT").c_str()); }, [] {}, "", 1},
  };
  for (const Case& c : cases) {
    reads = 0;
    c.before_start();
    ReadAhead<Counted> ahead;
    ahead.Start(dir.path(), "f.dat", reader);  // found without regard to case
    while (reads == 0) std::this_thread::yield();
    c.after_start();
    Counted got = ahead.Take(reader);
    EXPECT_EQ(got.text, c.expected) << c.name;
    EXPECT_EQ(reads, c.reads) << c.name;
    // Taken once: a later reading is the page's own.
    EXPECT_EQ(ahead.Take(reader).read, c.reads + 1) << c.name;
  }
}

// While the early reading is still under way, the page's thread is called back to let
// its events through, and then takes the early result.
TEST(ReadAhead, TakingWhileTheReadingRunsLetsTheWaitingThreadWorkMeanwhile) {
  TempDir dir;
  WriteFile(dir / "F.DAT", "one");
  std::atomic<int> waits{0};
  ReadAhead<Counted> ahead;
  ahead.Start(dir.path(), "F.DAT", [&] {
    while (waits < 3) std::this_thread::yield();  // ends only once the taker has waited
    return Counted{ReadFile(dir / "F.DAT"), 1};
  });
  Counted got = ahead.Take([] { return Counted{"read again", 2}; }, [&] { ++waits; });
  EXPECT_EQ(got.text, "one");
  EXPECT_EQ(got.read, 1);
  EXPECT_GE(waits, 3);
}

class FakePage : public ui::PropertyPage {
 public:
  FakePage(WriteBehind& writes, std::string name, bool refuse)
      : PropertyPage(ui::DialogTemplate{}),
        writes_(writes),
        name_(std::move(name)),
        refuse_(refuse) {}
  bool OnApply() override {
    writes_.Submit(ui(), [this] {
      written = true;
      return std::vector<Warning>{{"Write File Failed", name_}};
    });
    return !refuse_;
  }
  std::atomic<bool> written{false};

 private:
  WriteBehind& writes_;
  std::string name_;
  bool refuse_;
};

// Every failure is shown once, in the order the jobs came in; the sheet finishes the
// writing after applying its pages, before it closes or shows the page that refused.
TEST(WriteBehind, ShowsFailuresInOrderAndTheSheetFinishesBeforeGoingOn) {
  for (bool refuse : {false, true}) {
    ui::ScriptedUi ui;
    WriteBehind writes;
    FakePage first(writes, "first", false), second(writes, "second", refuse),
        third(writes, "third", false);
    ui::PropertySheet sheet("Sheet", ui);
    for (FakePage* page : {&first, &second, &third}) sheet.AddPage(page);
    int finished = 0;
    sheet.SetApplyFinisher([&](bool closing) {
      ++finished;
      EXPECT_EQ(closing, !refuse);
      writes.Finish();
      EXPECT_TRUE(first.written && second.written);
      EXPECT_FALSE(sheet.Closed());
      EXPECT_EQ(sheet.ActiveIndex(), 2);
    });
    sheet.Open();
    sheet.SetActivePage(1);
    sheet.SetActivePage(2);
    EXPECT_EQ(sheet.PressOK(), !refuse);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sheet.ActiveIndex(), refuse ? 1 : 2);
    std::vector<std::string> shown = {"first", "second"};
    if (!refuse) shown.push_back("third");
    EXPECT_EQ(ui.MessageTexts(), shown) << refuse;
  }
}

// Jobs run side by side; Finish() waits for all and shows their warnings in order.
TEST(WriteBehind, FinishWaitsForEveryJob) {
  ui::ScriptedUi ui;
  WriteBehind writes;
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i)
    writes.Submit(ui, [&, i] {
      ++done;
      if (i % 3) return std::vector<Warning>();
      return std::vector<Warning>{{"Write File Failed", std::to_string(i)}};
    });
  writes.Finish();
  EXPECT_EQ(done, 8);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"0", "3", "6"}));
  writes.Finish();  // nothing left
  EXPECT_EQ(ui.MessageTexts().size(), 3u);
}

}  // namespace
}  // namespace tovik
