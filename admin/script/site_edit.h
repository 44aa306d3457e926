// The frame of every editing command: the site set up as `apply` does, the pages driven
// as a person would drive them, then OK for the pages whose data changed (and the
// option pages, which write no file of their own), TOVIK.DAT when a setting changed and
// "~reset.tmp". A dry run records the writes instead and prints them as a unified diff.
#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "admin/script/headless_admin.h"
#include "admin/script/site_history.h"
#include "platform/site_lock.h"
#include "ui/property_sheet.h"

namespace tovik::script {

struct SiteOptions {
  std::string base;
  bool dry_run = false;
  bool create = false;
  double wait = platform::kDefaultLockWait;  // --wait SECONDS: for the site's lock
  HistoryOptions history;  // --no-history; who writes, for History/
  // The caller goes on after the command (a server): the site's pages are torn down at
  // the command's end instead of being left to the process's exit.
  bool release = false;
};

// The refusal of a value holding CR, LF or NUL; %1 names the value.
inline constexpr const char* kMsgLineBreak = "The %1 must not hold CR, LF or NUL.";
// The refusal of a value from the command line holding a TAB; %1 names the value.
inline constexpr const char* kMsgTab = "The %1 must not hold TAB.";
// `text` with its "%1" replaced by `value`.
std::string Say(std::string text, const std::string& value);

class SiteEdit;
// Whether a field from the command line (`what` names it) holds no TAB, CR, LF or NUL;
// false, the refusal printed as "caption: The WHAT must not hold ...", when it does.
bool FieldAccepted(SiteEdit& site, const std::string& caption, std::string_view text,
                   const std::string& what);

// What an editing command drives the pages through.
class SiteEdit {
 public:
  SiteEdit(HeadlessAdmin& admin, ui::PropertySheet& sheet) : admin_(admin), sheet_(sheet) {}

  // The page of type P; one the command did not ask to be set up is a fault of the
  // command (its lists would be empty), not a page to read.
  template <class P>
  P& Page() {
    for (int i = 0; i < sheet_.PageCount(); ++i)
      if (auto* p = dynamic_cast<P*>(&sheet_.Page(i))) {
        if (!sheet_.CreatesPage(i)) throw std::logic_error("page not set up");
        return *p;
      }
    throw std::logic_error("no such page");
  }
  // Shows `page` (the page left runs its checks); false when a check vetoed.
  bool Show(const ui::PropertyPage& page) { return sheet_.SetActivePage(&page); }
  // The page's data changed: OK writes what its apply step writes.
  void Changed(const ui::PropertyPage& page) { changed_.insert(sheet_.IndexOf(&page)); }
  // Prints "caption: text" and returns false, for a refusal.
  bool Refuse(const std::string& caption, const std::string& text);

  HeadlessAdmin& admin() { return admin_; }
  ui::PropertySheet& sheet() { return sheet_; }
  const std::set<int>& changed() const { return changed_; }

 private:
  HeadlessAdmin& admin_;
  ui::PropertySheet& sheet_;
  std::set<int> changed_;
};

// The pages a command reads or changes, as a test on each page of the sheet; empty:
// every page. The pages linked to a chosen one (the AutoCC and responder pages offer
// each other's lists) are set up with it.
using PagesUsed = std::function<bool(const ui::PropertyPage&)>;
template <class... P>
PagesUsed PagesOf() {
  return [](const ui::PropertyPage& page) { return (dynamic_cast<const P*>(&page) || ...); };
}

// Runs an editing command; `edit` returns false when it refused (having said why).
// Only the pages in `pages` are set up, and the option pages, from whose values
// TOVIK.DAT is written. Returns the exit status.
int RunSiteEdit(const SiteOptions& options, const std::function<bool(SiteEdit&)>& edit,
                const PagesUsed& pages = nullptr);

// Runs `apply` itself (OK on every page), recording instead of writing on a dry run.
int RunSiteApply(const SiteOptions& options);

// Sets the site up, calls `read` with the pages as set up and closes with Cancel:
// nothing is written. Returns `read`'s exit status, 1 when set-up failed.
// Only the pages in `pages` are set up.
int RunSiteRead(const std::string& base, const std::function<int(SiteEdit&)>& read,
                const PagesUsed& pages = nullptr);

}  // namespace tovik::script
