#include "admin/script/site_edit.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "admin/accounts/autocc_page.h"
#include "admin/core/global_settings.h"
#include "admin/options/advanced_page.h"
#include "admin/options/general_page.h"
#include "admin/options/logging_page.h"
#include "admin/options/notify_page.h"
#include "admin/options/ports_page.h"
#include "admin/options/printing_page.h"
#include "admin/routing/responders_page.h"
#include "admin/script/json_text.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "admin/script/unified_diff.h"
#include "platform/write_plan.h"
#include "ui/scripted_ui.h"

namespace tovik::script {
namespace {

// The six option pages keep their values in the global settings and write no file.
bool IsOptionPage(const ui::PropertyPage& page) {
  return dynamic_cast<const tovik::CPropPageGeneral*>(&page) ||
         dynamic_cast<const tovik::CPropPageLogging*>(&page) ||
         dynamic_cast<const tovik::CPropPagePorts*>(&page) ||
         dynamic_cast<const tovik::CPropPageNotify*>(&page) ||
         dynamic_cast<const tovik::CPropPagePrinting*>(&page) ||
         dynamic_cast<const tovik::CPropPageAdvanced*>(&page);
}

// What OK would write to TOVIK.DAT from the pages' values as they stand.
std::string SettingsText(tovik::AdminApp& app) {
  tovik::GlobalSettings settings = app.settings();
  for (size_t i = 0; i < app.pages().size(); ++i)
    if (app.SetsUpPage(static_cast<int>(i))) app.pages()[i]->TakeBack(settings);
  return tovik::FormatGlobalSettings(settings);
}

bool IsMailingListPage(const ui::PropertyPage& page) {
  return dynamic_cast<const tovik::CPropPageAutoCC*>(&page) ||
         dynamic_cast<const tovik::CPropPageResponders*>(&page);
}

// Tells `app` to set up only the pages `pages` chooses (with the option pages when
// `with_options`) and those linked to them. Measured on the site of 100,000 accounts
// (bench/tovikctl/one_row_commands.py): `alias add` takes 0.07 of `apply`'s time
// instead of 1.0, as it no longer reads USERS.DAT.
void ChoosePages(tovik::AdminApp& app, const PagesUsed& pages, bool with_options) {
  if (!pages) return;
  const auto& all = app.pages();
  std::vector<bool> marks(all.size());
  bool mailing_lists = false;
  for (size_t i = 0; i < all.size(); ++i) {
    marks[i] = pages(*all[i]) || (with_options && IsOptionPage(*all[i]));
    if (marks[i] && IsMailingListPage(*all[i])) mailing_lists = true;
  }
  for (size_t i = 0; i < all.size(); ++i)
    if (mailing_lists && IsMailingListPage(*all[i])) marks[i] = true;
  app.SetPagesToSetUp(std::move(marks));
}

size_t MessagesShown(ui::PropertySheet& sheet) {
  return static_cast<ui::ScriptedUi&>(sheet.ui()).messages().size();
}

bool Binary(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

// The planned writes as a unified diff against the disk, paths relative to `base`.
void PrintPlan(const platform::WritePlan& plan, const std::string& base) {
  std::string root = platform::PlanKey(base);
  if (!root.empty() && root.back() != '/') root += '/';
  using Kind = platform::PlannedEntry::Kind;
  for (const auto& [path, entry] : plan) {
    std::string rel = path.rfind(root, 0) == 0 ? path.substr(root.size())
                      : path + "/" == root     ? std::string()
                                               : path;
    if (entry.kind == Kind::kDirectory) {
      std::cout << "new directory b/" << rel << (rel.empty() ? "" : "/") << "\n";
      continue;
    }
    auto old = platform::ReadWholeFile(path);            // the disk's bytes, not the plan's
    if (entry.kind == Kind::kRemoved && !old) continue;  // planned, then removed again
    // Views, not copies: the pages still hold the site while the plan is printed.
    const std::string_view before = old ? std::string_view(*old) : std::string_view();
    const std::string_view after =
        entry.kind == Kind::kFile ? std::string_view(entry.bytes) : std::string_view();
    if (old && entry.kind == Kind::kFile && before == after) continue;
    std::string from = old ? "a/" + rel : "/dev/null";
    std::string to = entry.kind == Kind::kFile ? "b/" + rel : "/dev/null";
    if (Binary(before) || Binary(after)) {
      std::cout << "Binary files " << from << " and " << to << " differ\n";
      continue;
    }
    std::cout << "--- " << from << "\n+++ " << to << "\n"
              << UnifiedDiffHunks(before, after);
  }
  std::cout.flush();
}

// Runs `body` on a new administrator, recording the writes on a dry run in a plan of
// its own, which is printed at the end.
// `reading`: the command writes nothing, and takes the lock shared.
int WithSite(const SiteOptions& options, const std::function<int(HeadlessAdmin&)>& body,
             bool reading = false, const PagesUsed& pages = nullptr) {
  // The process ends right after the command; the pages are left to the exit, as
  // `apply` leaves them, and held until then so that a leak checker sees them kept.
  // The plan they write into is held as long.
  static platform::PlanningFileSystem* plan = nullptr;
  static HeadlessAdmin* admin = nullptr;
  static SiteHistory* history = nullptr;
  // A process that runs another command (a test, a program linking the engine) is done
  // with the one before.
  delete admin;
  admin = nullptr;
  delete history;
  history = nullptr;
  delete plan;
  plan = nullptr;
  platform::FileSystem* fs = &platform::RealDisk();
  if (options.dry_run) fs = plan = new platform::PlanningFileSystem;
  else if (!reading) fs = &(history = new SiteHistory(options.history, [&options] {
                              return admin && !admin->app().base_dir().empty()
                                         ? admin->app().base_dir()
                                         : options.base;
                            }))->fs();
  admin = new HeadlessAdmin(options.base, options.create, *fs);
  // Held from the set-up to the end of the command: two commands on one site take their
  // turns, and each one's edit is made on what the other wrote. A dry run reads under a
  // shared lock and creates no lock file.
  admin->app().LockFromSetUp(
      options.dry_run || reading ? platform::SiteLock::Mode::kShared
                                 : platform::SiteLock::Mode::kExclusive,
      options.wait);
  ChoosePages(admin->app(), pages, /*with_options=*/!reading);
  int code = admin->SetUp() ? body(*admin) : 1;
  if (history && !history->Finish()) code = 1;
  std::string base = admin->app().base_dir().empty() ? options.base : admin->app().base_dir();
  if ((code != 0 && !admin->chain_complete()) || options.release) {
    // A set-up stopped by a failed check leaves the pages after it with their files
    // still being read ahead: tearing down waits for those threads.
    delete admin;
    admin = nullptr;
    if (options.release) {
      delete history;
      history = nullptr;
    }
  }
  if (plan) {
    // Kept as long as the sheet that writes into it.
    PrintPlan(plan->TakePlan(), base);
    if (!admin) {
      delete plan;
      plan = nullptr;
    }
  }
  return code;
}

}  // namespace

std::string Say(std::string text, const std::string& value) {
  return text.replace(text.find("%1"), 2, value);
}

bool FieldAccepted(SiteEdit& site, const std::string& caption, std::string_view text,
                   const std::string& what) {
  if (HoldsLineBreak(text)) return site.Refuse(caption, Say(kMsgLineBreak, what));
  if (text.find('\t') != std::string_view::npos) return site.Refuse(caption, Say(kMsgTab, what));
  return true;
}

bool SiteEdit::Refuse(const std::string& caption, const std::string& text) {
  std::cerr << FormatMessageLine(caption, text) << "\n";
  return false;
}

int RunSiteEdit(const SiteOptions& options, const std::function<bool(SiteEdit&)>& edit,
                const PagesUsed& pages) {
  return WithSite(options, [&](HeadlessAdmin& admin) {
    std::string settings_before;
    std::set<int> changed;
    bool refused = false;
    bool closed = admin.RunSheet(
        [&](ui::PropertySheet& sheet) {
          if (!admin.chain_complete()) return;  // the set-up stopped: closed with Cancel
          settings_before = SettingsText(admin.app());
          size_t shown = MessagesShown(sheet);
          SiteEdit session(admin, sheet);
          bool ok = edit(session);
          // Any message the pages showed while driven is a refusal; so is a failed
          // check of the page in front.
          if (ok && MessagesShown(sheet) == shown) {
            if (auto* page = sheet.ActivePage()) ok = page->OnKillActive();
          }
          if (!ok || MessagesShown(sheet) != shown) {
            refused = true;
            sheet.PressCancel();
            return;
          }
          changed = session.changed();
          sheet.SetApplyFilter(
              [&](int i) { return changed.count(i) > 0 || IsOptionPage(sheet.Page(i)); });
          bool pressed = sheet.PressOK();
          sheet.SetApplyFilter(nullptr);  // it looks at this call's own state
          if (!pressed) {
            refused = true;
            sheet.PressCancel();
          }
        },
        true);
    if (!closed || refused) return 1;
    if (tovik::FormatGlobalSettings(admin.app().settings()) != settings_before)
      return admin.WriteSettings() ? 0 : 1;
    // TOVIK.DAT stays as it is; the marker follows the pages' files, as after OK. Any
    // write that was not made (or a changed file kept) makes the exit status 1.
    bool marked = true;
    if (!changed.empty()) {
      std::string marker = admin.app().base_dir() + tovik::kResetMarkerFile;
      marked = admin.app().file_system().CreateEmptyFile(marker);
      if (!marked)
        std::cerr << "tovikctl: could not write " << marker << ": "
                  << std::generic_category().message(errno) << "\n";
    }
    return marked && !admin.AnythingNotWritten() ? 0 : 1;
  }, /*reading=*/false, pages);
}

int RunSiteApply(const SiteOptions& options) {
  return WithSite(options, [](HeadlessAdmin& admin) {
    if (!admin.RunSheet(nullptr, true)) return 1;
    return admin.WriteSettings() ? 0 : 1;
  });
}

int RunSiteRead(const std::string& base, const std::function<int(SiteEdit&)>& read,
                const PagesUsed& pages) {
  SiteOptions options;
  options.base = base;
  return WithSite(options, [&](HeadlessAdmin& admin) {
    int code = 1;
    admin.RunSheet(
        [&](ui::PropertySheet& sheet) {
          if (!admin.chain_complete()) return;
          SiteEdit session(admin, sheet);
          code = read(session);
        },
        false);
    return admin.chain_complete() ? code : 1;
  }, /*reading=*/true, pages);
}

}  // namespace tovik::script
