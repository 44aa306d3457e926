// A page of the administrator's sheet: what start-up hands it before the sheet opens,
// and what it gives back to the global settings after the sheet closed with OK.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "admin/core/global_settings.h"
#include "platform/file_system.h"
#include "ui/property_page.h"

namespace platform {
class SettingsStore;
}

namespace tovik {

// The directory texts, each ending with the separator.
struct AdminDirectories {
  std::string base;
  std::string config;
  std::string users;
  std::string spool;
};

class WriteBehind;

struct AdminContext {
  AdminDirectories dirs;
  platform::SettingsStore* store = nullptr;  // the per-user store holding "ConfigDir"
  // Where large files may be written while the sheet applies the other pages; the
  // sheet waits for them before it closes. Without it pages write in place.
  WriteBehind* writes = nullptr;
  // Where the page's files are read and written: the disk, or a dry run's plan.
  platform::FileSystem* fs = &platform::RealDisk();
};

class AdminPage : public ui::PropertyPage {
 public:
  using ui::PropertyPage::PropertyPage;
  // Before the sheet opens: the directories and the page's group of settings.
  virtual void HandIn(const AdminContext& /*context*/, const GlobalSettings& /*settings*/) {}
  // After the sheet closed with OK: the page's group back into the settings.
  virtual void TakeBack(GlobalSettings& /*settings*/) const {}
  // Extra state for `tovikctl dump` beyond the controls, as name/value texts.
  virtual std::vector<std::pair<std::string, std::string>> DumpState() const { return {}; }

  // The first display chain: the first time a page is shown it asks the sheet for the
  // next tab it sets up (the last asks for the first), and marks itself as shown.
  bool OnSetActive() override;
  bool OnInitDialog() override;
  bool first_shown() const { return first_shown_; }

 protected:
  // The General page marks itself before asking, because the chain comes back to it
  // while its request is in progress; the others mark themselves after asking.
  virtual bool MarksShownBeforeAsking() const { return false; }

  // The file system handed in with the context (HandIn keeps it here).
  platform::FileSystem* fs_ = &platform::RealDisk();

 private:
  bool first_shown_ = false;
};

}  // namespace tovik
