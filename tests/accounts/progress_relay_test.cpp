// A reading on a worker thread with its reports shown on the calling thread: the
// display sees what it would see if the reading ran on its own thread, keeps being
// asked (and so lets events through) while the reading is busy, and its Cancel stops
// the reading.
#include "admin/accounts/progress_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tovik {
namespace {

// Records what it is shown, as text; answers Cancel from the given question on.
class Display : public ReadProgress {
 public:
  void BeginPhase(std::string_view text, int max) override {
    EXPECT_EQ(std::this_thread::get_id(), thread);
    shown.push_back(std::string(text) + "/" + std::to_string(max));
  }
  void SetPosition(int p) override { last_position[shown.back()] = p; }
  void SetCount(int c) override { last_count[shown.back()] = c; }
  bool CancelRequested() override {
    EXPECT_EQ(std::this_thread::get_id(), thread);
    ++questions;
    return cancel_from >= 0 && questions >= cancel_from;
  }

  std::thread::id thread = std::this_thread::get_id();
  std::vector<std::string> shown;
  std::map<std::string, int> last_position, last_count;
  std::atomic<int> questions{0};
  int cancel_from = -1;
};

// Three phases of reports, as the accounts reading makes them; stops when asked to.
bool Read(ReadProgress& p) {
  for (const char* phase : {kPhaseScanning, kPhaseLoading, kPhaseChecking}) {
    p.BeginPhase(phase, 500);
    for (int i = 1; i <= 500; ++i) {
      p.SetPosition(i);
      p.SetCount(i * 2);
      if (p.CancelRequested()) return false;
    }
  }
  return true;
}

TEST(ProgressRelay, ShowsEveryPhaseAndItsLastReportsInOrder) {
  Display direct;
  ASSERT_TRUE(Read(direct));
  Display relayed;
  bool cancelled = true;
  bool done = ReadBeside<bool>(relayed, Read, cancelled);
  EXPECT_TRUE(done);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(relayed.shown, direct.shown);
  EXPECT_EQ(relayed.last_position, direct.last_position);
  EXPECT_EQ(relayed.last_count, direct.last_count);
}

TEST(ProgressRelay, DisplayIsAskedWhileTheReadingIsBusy) {
  Display display;
  bool cancelled = true;
  // The reading makes no report until the display has been asked ten times.
  ReadBeside<bool>(
      display,
      [&](ReadProgress&) {
        while (display.questions < 10) std::this_thread::yield();
        return true;
      },
      cancelled);
  EXPECT_GE(display.questions, 10);
  EXPECT_FALSE(cancelled);
}

TEST(ProgressRelay, CancelStopsTheReadingAndNoLaterPhaseIsShown) {
  Display display;
  display.cancel_from = 1;
  bool cancelled = false;
  bool done = ReadBeside<bool>(
      display,
      [&](ReadProgress& p) {
        p.BeginPhase(kPhaseScanning, 100);
        // Keeps reporting until the display's Cancel reaches it.
        for (int i = 0; !p.CancelRequested(); ++i) p.SetPosition(i % 100);
        p.BeginPhase(kPhaseLoading, 100);
        return false;
      },
      cancelled);
  EXPECT_FALSE(done);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(display.shown, std::vector<std::string>{std::string(kPhaseScanning) + "/100"});
}

}  // namespace
}  // namespace tovik
