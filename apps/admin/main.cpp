// admin: the "Tovik Configuration" sheet on the base directory named by the per-user
// "ConfigDir" setting.
//
// With TOVIK_ADMIN_READY_LOG set in the environment, one line goes to stderr when the
// sheet is ready for input (its first display chain done, the program idle):
//   admin ready: window W x H at X,Y; OK at X,Y
// (the window's frame-less geometry and the OK button's centre, in screen pixels). The
// admin benchmark waits for it; nothing else changes.
//
// With TOVIK_ADMIN_GAP_LOG set, one line goes to stderr at the same moment:
//   admin event gaps: longest G ms (ending at E ms), first pass at F ms, P passes
// G is the longest time the event thread went without an event pass between its first
// pass and the sheet being ready (an input event waited at most that long); E and F
// count from the start of the program. The event gap benchmark reads it. A line
//   admin event gap: G ms from S to E ms
// follows for every gap over 50 ms, in order (where to look when the longest is long).
#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "admin/history/recording_file_system.h"
#include "admin/sheet/admin_pages.h"
#include "platform/settings_store.h"
#include "qt/event_gap_meter.h"
#include "qt/qt_ui.h"
#include "qt/sheet_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tovik::QtUi qt_ui;
  qt_ui.SetAppTitle("ADMIN");
  const bool ready_log = std::getenv("TOVIK_ADMIN_READY_LOG") != nullptr;
  std::unique_ptr<tovik::EventGapMeter> gaps;
  if (std::getenv("TOVIK_ADMIN_GAP_LOG")) gaps = std::make_unique<tovik::EventGapMeter>();
  if (ready_log || gaps) {
    qt_ui.SetSheetReadyHandler([ready_log, &gaps](tovik::SheetWindow& sheet) {
      if (gaps) {
        gaps->Stop();
        std::fprintf(stderr,
                     "admin event gaps: longest %.1f ms (ending at %.1f ms), first pass at %.1f "
                     "ms, %d passes\n",
                     gaps->longest_gap_ms(), gaps->longest_gap_end_ms(), gaps->first_pass_ms(),
                     gaps->passes());
        for (const auto& [from, to] : gaps->long_gaps())
          std::fprintf(stderr, "admin event gap: %.1f ms from %.1f to %.1f ms\n", to - from,
                       from, to);
      }
      if (ready_log) {
        const QWidget& w = sheet.window();
        QPoint ok = sheet.ok_button()->mapToGlobal(sheet.ok_button()->rect().center());
        QPoint at = w.mapToGlobal(QPoint(0, 0));
        std::fprintf(stderr, "admin ready: window %d x %d at %d,%d; OK at %d,%d\n", w.width(),
                     w.height(), at.x(), at.y(), ok.x(), ok.y());
      }
      std::fflush(stderr);
    });
  }
  // The store carries the name the installer writes under, whatever the file is called.
  auto store = platform::OpenUserStore("ADMIN");
  // Every change OK makes is recorded in the site's History/, as the window's user.
  tovik::AdminApp* running = nullptr;
  tovik::history::RecordingFileSystem disk(
      platform::RealDisk(), [&running] { return running ? running->base_dir() : std::string(); },
      {tovik::history::CurrentUser(), "", "admin"});
  tovik::AdminApp app(qt_ui, *store, tovik::CreateAdminPages(), disk);
  running = &app;
  app.Run();
  disk.Finish();
  return 0;
}
