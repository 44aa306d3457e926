#include "admin/script/headless_admin.h"

#include <iostream>

#include "admin/sheet/admin_pages.h"
#include "admin/script/base_directory.h"
#include "ui/data_exchange.h"

namespace tovik::script {

std::string FormatMessageLine(const std::string& title, const std::string& text) {
  std::string body;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    body += text[i];
  }
  while (!body.empty() && body.back() == '\n') body.pop_back();
  return title + ": " + body;
}

HeadlessAdmin::HeadlessAdmin(const std::string& base_dir, bool create, platform::FileSystem& fs)
    : store_(platform::OpenMemoryStore()), base_dir_(base_dir), create_(create) {
  store_->SetString(tovik::kRegistrySection, tovik::kRegistryValue, base_dir);
  app_ = std::make_unique<tovik::AdminApp>(ui_, *store_, tovik::CreateAdminPages(), fs);
  // A command holds the site's lock from its set-up to its end (a reading one shared).
  app_->LockFromSetUp(platform::SiteLock::Mode::kExclusive, platform::kDefaultLockWait);

  ui_.SetMessageSink([this](const ui::MessageRequest& r) {
    // The toolkit's own checks carry the program's title: name the page instead.
    std::string title = r.title;
    if (title == ui_.AppTitle()) {
      if (auto* page = app_->sheet().ActivePage()) title = page->Caption();
    }
    std::cerr << FormatMessageLine(title, r.text) << "\n";
  });
  ui_.SetFallback([this](const ui::MessageRequest& r) {
    switch (r.buttons) {
      case ui::Buttons::Ok:
        return ui::Answer::Ok;
      case ui::Buttons::YesNo:
        // Only the list of missing directories is answered Yes, and only with --create;
        // the question about changing the base directory is always No.
        if (create_ && r.title == tovik::kTitleDirectorySetup &&
            r.text.rfind("The following directories", 0) == 0)
          return ui::Answer::Yes;
        return ui::Answer::No;
      case ui::Buttons::OkCancel:
        return create_ && r.title == tovik::DirectoryDialog::kTitleNewDirectory
                   ? ui::Answer::Ok
                   : ui::Answer::Cancel;
      default:
        return ui::Answer::Cancel;
    }
  });
  // The base directory asked for again: with --create the same text, which the dialog
  // then offers to create; otherwise Cancel.
  ui_.OnEveryModal(tovik::DirectoryDialog::kDialogId, [this, base_dir](ui::Dialog& d) {
    if (!create_) return;
    d.UserTypeText(tovik::DirectoryDialog::kIdDirectory, base_dir);
    d.UserClick(ui::IDOK);
  });
}

bool HeadlessAdmin::SetUp() {
  if (!CheckBaseDirectory(base_dir_, create_)) return false;
  if (app_->ReadRegistry() && app_->DirectorySetup()) return true;
  if (!app_->lock_error().empty()) std::cerr << "tovikctl: " << app_->lock_error() << "\n";
  return false;
}

bool HeadlessAdmin::RunSheet(const std::function<void(ui::PropertySheet&)>& with_sheet,
                             bool press_ok) {
  bool ok = true;
  ui_.OnSheet([&](ui::PropertySheet& sheet) {
    chain_complete_ = true;
    for (int i = 0; i < sheet.PageCount(); ++i)
      if (sheet.CreatesPage(i) && !sheet.Page(i).IsCreated()) chain_complete_ = false;
    if (with_sheet) with_sheet(sheet);
    if (!chain_complete_) {
      ok = false;
      sheet.PressCancel();
      return;
    }
    if (press_ok) {
      if (!sheet.PressOK()) ok = false;
    } else {
      sheet.PressCancel();
    }
  });
  bool closed_ok = app_->RunSheet();
  return ok && (closed_ok || !press_ok);
}

bool HeadlessAdmin::WriteSettings() {
  bool written = app_->WriteGlobalSettings();
  if (!app_->marker_error().empty())
    std::cerr << "tovikctl: could not write " << app_->marker_error() << "\n";
  return written && !AnythingNotWritten();
}

}  // namespace tovik::script
