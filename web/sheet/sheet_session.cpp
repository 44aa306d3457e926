#include "web/sheet/sheet_session.h"

#include "admin/core/admin_app.h"
#include "admin/core/directory_dialog.h"
#include "admin/script/site_history.h"
#include "admin/sheet/admin_pages.h"
#include "platform/settings_store.h"
#include "web/server/web_app.h"
#include "web/sheet/recording_disk.h"

namespace tovik::web {
namespace {

constexpr char kNoteNotOpened[] =
    "The configuration could not be opened. Try again once its directory is in place.";

}  // namespace

std::string LoggedPath(const std::string& base_dir, const std::string& path) {
  const bool removed = path.starts_with("removed ");
  std::string p = removed ? path.substr(8) : path;
  if (p.starts_with(base_dir)) p = p.substr(base_dir.size());
  return (removed ? "removed " : "") + ForLog(p);
}

SheetSession::SheetSession(SheetSessionInfo info, std::function<void(const std::string&)> log)
    : info_(std::move(info)), log_(std::move(log)), ui_(info_.csrf_token) {
  // The site is the server's: the browser neither chooses another base directory nor
  // is asked whether to.
  ui_.SetRefusedModal(
      [](const ui::Dialog& d) { return d.Template().id == DirectoryDialog::kDialogId; });
  ui_.SetPresetAnswers([](const ui::MessageRequest& r) -> std::optional<ui::Answer> {
    if (r.title == kTitleDirectorySetup && r.buttons == ui::Buttons::YesNo &&
        r.text.starts_with("The Tovik base directory '"))
      return ui::Answer::No;
    return std::nullopt;
  });
  thread_ = std::thread([this] { Run(); });
}

SheetSession::~SheetSession() {
  ui_.Stop();
  if (thread_.joinable()) thread_.join();
}

void SheetSession::Run() {
  while (!ui_.stopping()) {
    ui_.SetNote(kNoteReading);
    // Each opening of the sheet ends with at most one OK: its writes make one entry of
    // the site's history, under the administrator's name.
    script::HistoryOptions recorded;
    recorded.program = "tovik-web";
    recorded.administrator = info_.user;
    AdminApp* running = nullptr;
    script::SiteHistory history(recorded, [this, &running] {
      return running && !running->base_dir().empty() ? running->base_dir() : info_.base_dir;
    });
    RecordingDisk disk(history.fs());
    auto store = platform::OpenMemoryStore();
    store->SetString(kRegistrySection, kRegistryValue, info_.base_dir);
    AdminApp app(ui_, *store, CreateAdminPages(), disk);
    running = &app;
    app.Run();
    history.Finish();
    std::vector<std::string> written = disk.TakeRecord();
    if (app.sheet().Closed() && app.sheet().Result() == ui::IDOK) {
      LogOk(written);
      continue;
    }
    if (ui_.stopping()) break;
    if (!app.sheet().Closed()) {
      // Start-up gave up (a directory missing and not created): shown until retried.
      ui_.SetNote(kNoteNotOpened, /*retry=*/true);
      ui_.Pump([this] { return ui_.TakeRetry(); });
    }
  }
}

void SheetSession::LogOk(const std::vector<std::string>& written) {
  std::string line = "OK: " + ForLog(info_.user) + " from " + ForLog(info_.client_address) + ": ";
  if (written.empty()) {
    line += "nothing written";
  } else {
    line += "wrote";
    for (const std::string& path : written) line += " " + LoggedPath(info_.base_dir, path);
  }
  log_(line);
}

}  // namespace tovik::web
