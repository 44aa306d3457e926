// One page of the sheet on a temporary Config and Users directory, driven as a user
// would, with a scripted Ui that also watches the "Reading Users" window.
#pragma once

#include <string>
#include <vector>

#include "admin/accounts/reading_users_dialog.h"
#include "admin/core/admin_page.h"
#include "tests/support/temp_dir.h"
#include "ui/dialog.h"
#include "ui/scripted_ui.h"

namespace testing_support {

class WatchingUi : public ui::ScriptedUi {
 public:
  void ShowModeless(ui::Dialog& dialog) override {
    ScriptedUi::ShowModeless(dialog);
    window = &dialog;
    captions.push_back(dialog.Caption());
  }
  void CloseModeless(ui::Dialog& dialog) override {
    window = nullptr;
    ++closed;
    ScriptedUi::CloseModeless(dialog);
  }
  // Records each phase text as it appears; clicks Cancel once `cancel_in` shows.
  void ProcessEvents() override {
    if (!window) return;
    std::string phase = window->GetDlgItemText(tovik::CReadingUsersDialog::kIdPhase);
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    if (!cancel_in.empty() && phase == cancel_in) {
      cancel_in.clear();
      window->UserClick(ui::IDCANCEL);
    }
  }

  ui::Dialog* window = nullptr;
  std::vector<std::string> captions;
  std::vector<std::string> phases;
  std::string cancel_in;
  int closed = 0;
};

template <class Page>
class PageRig {
 public:
  PageRig() {
    MakeDirs(config());
    MakeDirs(users());
  }
  std::string config() const { return dir / "Config/"; }
  std::string users() const { return dir / "Users/"; }

  // Hands the page its directories and settings and sets it up.
  Page& Open(tovik::GlobalSettings settings = Defaults()) {
    tovik::AdminContext context;
    context.dirs = {dir.path(), config(), users(), dir / "Spool/"};
    page.Attach(ui);
    page.HandIn(context, settings);
    page.Create();
    return page;
  }
  static tovik::GlobalSettings Defaults() {
    tovik::GlobalSettings s;
    s.accounts.CreateWelcome = 1;
    return s;
  }
  std::vector<std::string> Messages() const { return ui.MessageTexts(); }

  TempDir dir;
  WatchingUi ui;
  Page page;
};

}  // namespace testing_support
