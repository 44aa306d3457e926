// A base directory with its tree, an administrator over it with a scripted Ui, and
// helpers to read what it wrote.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "admin/core/admin_app.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"
#include "ui/scripted_ui.h"

namespace testing_support {

class AdminFixture {
 public:
  AdminFixture();

  // Creates base/Config, Users, Spool, Outbox, Safe and BadMsgs.
  void MakeTree();
  void WriteConfig(const std::string& name, const std::string& bytes);
  std::string ReadConfig(const std::string& name) const;
  std::string base() const { return dir.path(); }

  // A fresh administrator on the sheet's real pages (base directory preset in the store).
  tovik::AdminApp& NewApp();
  // Runs the whole start-up; the sheet is driven by `drive` (OK at once when empty).
  bool Run(std::function<void(ui::PropertySheet&)> drive = nullptr);

  TempDir dir;
  ui::ScriptedUi ui;
  std::unique_ptr<platform::SettingsStore> store;
  std::unique_ptr<tovik::AdminApp> app;
};

}  // namespace testing_support
