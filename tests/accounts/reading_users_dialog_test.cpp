// The "Reading Users" window against a scripted clock: redraws bounded by time however
// fast or slow the reports come, the last position and count of every phase shown, and
// a Cancel that arrives between two redraws honoured at the next question.
#include "admin/accounts/reading_users_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "admin/accounts/user_account_store.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace tovik {
namespace {

using namespace std::chrono_literals;
using D = CReadingUsersDialog;

// What the window showed each time it was redrawn (each redraw ends by letting events
// through), and the scripted time of it.
struct Drawn {
  std::string phase;
  int position;
  int range;
  std::string count;
  std::chrono::steady_clock::duration at;
};

class DrawingUi : public ui::ScriptedUi {
 public:
  void ShowModeless(ui::Dialog& dialog) override {
    ScriptedUi::ShowModeless(dialog);
    window = &dialog;
  }
  void CloseModeless(ui::Dialog& dialog) override {
    window = nullptr;
    ScriptedUi::CloseModeless(dialog);
  }
  void ProcessEventsExceptInput() override { ++passes_except_input; }
  void ProcessEvents() override {
    ++passes;
    if (!window) return;
    const ui::Control& bar = window->Ctl(D::kIdProgress);
    drawn.push_back({window->GetDlgItemText(D::kIdPhase), bar.pos, bar.range_max,
                     window->GetDlgItemText(D::kIdCount), now});
  }

  ui::Dialog* window = nullptr;
  std::vector<Drawn> drawn;
  std::chrono::steady_clock::duration now{};
  int passes = 0, passes_except_input = 0;
};

class ReadingUsersWindow : public testing::Test {
 protected:
  ui::RedrawPacer::Clock Clock() {
    return [this] { return std::chrono::steady_clock::time_point(ui.now); };
  }
  DrawingUi ui;
};

TEST_F(ReadingUsersWindow, RedrawsAtMostAboutThirtyTimesASecond) {
  // Reports every 0.1 ms (a fast machine), every 20 ms and every 100 ms (a slow one).
  const struct {
    std::chrono::microseconds step;
    int reports;
  } cases[] = {{100us, 100000}, {20ms, 500}, {100ms, 100}};
  for (const auto& c : cases) {
    ui.drawn.clear();
    ui.now = {};
    {
      D dialog(ui, Clock());
      dialog.BeginPhase(kPhaseLoading, c.reports);
      for (int i = 1; i <= c.reports; ++i) {
        ui.now += c.step;
        dialog.SetPosition(i);
        dialog.SetCount(i);
        EXPECT_FALSE(dialog.CancelRequested());
      }
      dialog.Close();
    }
    const double seconds = std::chrono::duration<double>(c.step * c.reports).count();
    SCOPED_TRACE(c.step.count());
    // One redraw when the phase begins and one when it ends, the rest paced.
    EXPECT_LE(ui.drawn.size(), static_cast<size_t>(seconds * 31) + 2);
    // Paced redraws are a redraw interval apart, and the count keeps moving: none comes
    // later than the first report after the interval.
    for (size_t i = 1; i + 1 < ui.drawn.size(); ++i) {
      EXPECT_GE(ui.drawn[i].at - ui.drawn[i - 1].at, 33ms) << i;
      EXPECT_LE(ui.drawn[i].at - ui.drawn[i - 1].at, 33ms + c.step) << i;
    }
    ASSERT_FALSE(ui.drawn.empty());
    EXPECT_EQ(ui.drawn.back().position, c.reports);
    EXPECT_EQ(ui.drawn.back().count, std::to_string(c.reports));
  }
}

TEST_F(ReadingUsersWindow, EveryPhaseEndsWithItsLastPositionAndCountShown) {
  // A real reading, with a clock that never moves: only what must be shown is drawn.
  testing_support::TempDir dir;
  testing_support::MakeDirs(dir / "Config");
  testing_support::MakeDirs(dir / "Users");
  std::string file = "[UserNames]\r\n";
  for (int i = 0; i < 2500; ++i) {
    std::string n = std::to_string(i);
    file += "EMailName" + n + "=user" + n + "\r\nFullName" + n + "=User " + n + "\r\nDirectory" +
            n + "=U" + n + "\r\n";
  }
  testing_support::WriteFile(dir / "Config/USERS.DAT", file);
  testing_support::WriteFile(dir / "Users/U7.upd", "ACCOUNT=user7\r\nFULLNAME=Changed\r\n");

  // What the reading reported last in each phase, passed on to the window.
  struct Tee : ReadProgress {
    explicit Tee(ReadProgress& to) : to(to) {}
    void BeginPhase(std::string_view text, int max) override {
      last.push_back({std::string(text), 0, max, "", {}});
      to.BeginPhase(text, max);
    }
    void SetPosition(int p) override {
      last.back().position = p;
      to.SetPosition(p);
    }
    void SetCount(int c) override {
      last.back().count = std::to_string(c);
      to.SetCount(c);
    }
    bool CancelRequested() override { return to.CancelRequested(); }
    ReadProgress& to;
    std::vector<Drawn> last;
  };
  D dialog(ui, Clock());
  Tee tee(dialog);
  UserAccountStore store = ReadUserAccounts(dir / "Config/", dir / "Users/", &tee);
  dialog.Close();
  ASSERT_EQ(store.accounts.size(), 2500u);

  ASSERT_EQ(tee.last.size(), 3u);
  std::string count_before;
  for (const Drawn& phase : tee.last) {
    SCOPED_TRACE(phase.phase);
    // The last redraw of the phase shows where the reading stopped in it.
    const Drawn* shown = nullptr;
    for (const Drawn& d : ui.drawn)
      if (d.phase == phase.phase) shown = &d;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->range, phase.range);
    EXPECT_EQ(shown->position, phase.position);
    EXPECT_EQ(shown->count, phase.count.empty() ? count_before : phase.count);
    if (!phase.count.empty()) count_before = phase.count;
  }
  // Two redraws a phase at most: its beginning and its end.
  EXPECT_LE(ui.drawn.size(), 6u);
}

TEST_F(ReadingUsersWindow, CancelBetweenTwoRedrawsIsHonouredAtOnce) {
  D dialog(ui, Clock());
  dialog.BeginPhase(kPhaseChecking, 1000);
  ui.now += 40ms;
  dialog.SetPosition(10);  // redrawn
  const size_t redraws = ui.drawn.size();
  ui.now += 1ms;
  dialog.SetPosition(20);  // not yet
  EXPECT_FALSE(dialog.CancelRequested());
  dialog.UserClick(ui::IDCANCEL);
  EXPECT_TRUE(dialog.CancelRequested());
  EXPECT_EQ(ui.drawn.size(), redraws);
  EXPECT_TRUE(dialog.shown());  // the window stays until the reading has ended
  dialog.Close();
  ASSERT_GT(ui.drawn.size(), redraws);
  EXPECT_EQ(ui.drawn.back().position, 20);
}

TEST_F(ReadingUsersWindow, BeforeTheFirstPhaseEventsOtherThanInputPassAndNothingShows) {
  D dialog(ui, Clock());
  EXPECT_FALSE(dialog.CancelRequested());  // USERS.DAT still being opened
  EXPECT_FALSE(dialog.shown());
  EXPECT_EQ(ui.window, nullptr);
  EXPECT_GE(ui.passes_except_input, 1);
  EXPECT_EQ(ui.passes, 0);  // input waits, as no window can take it yet
  dialog.BeginPhase(kPhaseLoading, 10);
  EXPECT_TRUE(dialog.shown());
  EXPECT_GE(ui.passes, 1);
  dialog.Close();
}

}  // namespace
}  // namespace tovik
