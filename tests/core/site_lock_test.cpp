// The window takes the site's lock at OK only: while another program of this system
// holds it, OK asks (Retry/Cancel), Cancel leaves the sheet open with nothing written,
// and Retry once the other is done writes everything. Left open, the window holds no lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "admin/core/admin_app.h"
#include "platform/site_lock.h"
#include "tests/support/admin_fixture.h"

namespace {

using testing_support::AdminFixture;
using testing_support::PathExists;

TEST(SiteLockAtOk, OkWaitsForTheOtherWriterAndCancelWritesNothing) {
  AdminFixture f;
  f.MakeTree();
  int other = open((f.dir / platform::kSiteLockFile).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  bool ok_closed = true, retried = false;
  f.ui.SetFallback([&](const ui::MessageRequest& r) {
    EXPECT_EQ(r.title, tovik::kTitleSiteLocked);
    EXPECT_EQ(r.buttons, ui::Buttons::RetryCancel);
    EXPECT_NE(r.text.find("is being changed by another program of this system"),
              std::string::npos);
    if (!retried) {
      retried = true;
      return ui::Answer::Cancel;
    }
    close(other);  // the other program has finished
    return ui::Answer::Retry;
  });
  bool ran = f.Run([&](ui::PropertySheet& sheet) {
    ok_closed = sheet.PressOK();
    EXPECT_FALSE(ok_closed);
    EXPECT_FALSE(sheet.Closed());
    EXPECT_FALSE(PathExists(f.dir / "Config/TOVIK.DAT"));
    EXPECT_FALSE(PathExists(f.dir / "~reset.tmp"));
    EXPECT_TRUE(sheet.PressOK());
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(PathExists(f.dir / "Config/TOVIK.DAT"));
  EXPECT_TRUE(PathExists(f.dir / "~reset.tmp"));
  // After the run the lock is free again.
  platform::SiteLock after;
  EXPECT_TRUE(after.Acquire(f.base(), platform::SiteLock::Mode::kExclusive, 0)) << after.error();
}

TEST(SiteLockAtOk, AnOpenSheetHoldsNoLock) {
  AdminFixture f;
  f.MakeTree();
  bool free_while_open = false;
  f.Run([&](ui::PropertySheet& sheet) {
    platform::SiteLock probe;
    free_while_open = probe.Acquire(f.base(), platform::SiteLock::Mode::kExclusive, 0);
    probe.Release();
    sheet.PressOK();
  });
  EXPECT_TRUE(free_while_open);
}

}  // namespace

namespace {

// A reader on a site no writer has locked yet creates no lock file, and still keeps a
// writer (which makes the file) waiting until it is done.
TEST(SiteLockReaders, AReaderBeforeAnyLockFileKeepsTheFirstWriterWaiting) {
  AdminFixture f;
  const std::string lock_file = f.base() + platform::kSiteLockFile;
  platform::SiteLock reader;
  ASSERT_TRUE(reader.Acquire(f.base(), platform::SiteLock::Mode::kShared, 0)) << reader.error();
  EXPECT_FALSE(PathExists(lock_file));

  platform::SiteLock writer;
  EXPECT_FALSE(writer.Acquire(f.base(), platform::SiteLock::Mode::kExclusive, 0.05));
  EXPECT_NE(writer.error().find("is being changed by another program"), std::string::npos)
      << writer.error();
  reader.Release();
  EXPECT_TRUE(writer.Acquire(f.base(), platform::SiteLock::Mode::kExclusive, 0)) << writer.error();

  // Now that the file is there, a reader waits for the writer on it.
  platform::SiteLock late;
  EXPECT_FALSE(late.Acquire(f.base(), platform::SiteLock::Mode::kShared, 0.05));
}

// A dry run of a site's creation finds no base directory, and has nothing to lock.
TEST(SiteLockReaders, ASiteNotYetMadeIsReadWithoutALock) {
  platform::SiteLock reader;
  EXPECT_TRUE(reader.Acquire("/nonexistent-tovik-site/", platform::SiteLock::Mode::kShared, 0))
      << reader.error();
}

}  // namespace
