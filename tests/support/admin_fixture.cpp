/*
 * Builds an administrator on a temporary directory, with an in-memory settings store that already
 * names that directory as its base, so a test can run the start-up and then read the files it
 * left.
 */
#include "tests/support/admin_fixture.h"

#include "admin/sheet/admin_pages.h"

namespace testing_support {

AdminFixture::AdminFixture() : store(platform::OpenMemoryStore()) {
  store->SetString(tovik::kRegistrySection, tovik::kRegistryValue, dir.path());
}

void AdminFixture::MakeTree() {
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"}) MakeDirs(dir / d);
}

void AdminFixture::WriteConfig(const std::string& name, const std::string& bytes) {
  WriteFile(dir / ("Config/" + name), bytes);
}

std::string AdminFixture::ReadConfig(const std::string& name) const {
  return ReadFile(dir / ("Config/" + name));
}

// Replaces the previous administrator, so references from earlier calls become invalid.
tovik::AdminApp& AdminFixture::NewApp() {
  app = std::make_unique<tovik::AdminApp>(ui, *store, tovik::CreateAdminPages());
  return *app;
}

// The callback is registered first because Run opens the sheet.
bool AdminFixture::Run(std::function<void(ui::PropertySheet&)> drive) {
  if (drive) ui.OnSheet(std::move(drive));
  return NewApp().Run();
}

}  // namespace testing_support
