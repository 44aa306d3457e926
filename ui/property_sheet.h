// A modal property sheet: tabbed pages with OK, Cancel and Help. Pages are created
// when first shown; leaving a page runs its checks, and a failed check keeps it in
// front (the tab change or the OK is vetoed). OK applies every created page in tab
// order; Cancel gives every created page its cancel step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/property_page.h"
#include "ui/ui_services.h"

namespace ui {

class SheetObserver {
 public:
  virtual ~SheetObserver() = default;
  virtual void PageCreated(int /*index*/) {}
  virtual void ActivePageChanged(int /*index*/) {}
  virtual void SheetClosed(int /*result*/) {}
};

class PropertySheet {
 public:
  PropertySheet(std::string caption, Ui& ui);

  const std::string& Caption() const { return caption_; }
  Ui& ui() const { return ui_; }
  void AddPage(PropertyPage* page);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage& Page(int index) const { return *pages_[index]; }
  int IndexOf(const PropertyPage* page) const;
  int ActiveIndex() const { return active_; }
  PropertyPage* ActivePage() const { return active_ >= 0 ? pages_[active_] : nullptr; }

  // Which pages the sheet sets up: a mark per page in tab order, the first always set
  // up (the sheet opens on it); empty, every page (the window's sheet). A page left out
  // is never created, shown, applied or reset. The command line uses it to set up only
  // the pages a command reads or changes: the others would read their files for nothing.
  void SetPagesToCreate(std::vector<bool> create) { create_ = std::move(create); }
  bool CreatesPage(int index) const {
    return index == 0 || create_.empty() ||
           (index >= 0 && index < static_cast<int>(create_.size()) && create_[index]);
  }
  // The page after `index` in tab order among those the sheet sets up (the last one's
  // is the first): where the first display chain goes next.
  int NextPageToCreate(int index) const;

  // Opens the sheet on its first tab (the pages' own first showing does the rest).
  void Open();
  // Shows the page at `index`: leaves the current one (its checks may veto), creates
  // the new one if needed and tells it that it is shown. False when vetoed.
  bool SetActivePage(int index);
  bool SetActivePage(const PropertyPage* page) { return SetActivePage(IndexOf(page)); }

  // The buttons. OK returns true when the sheet closed.
  bool PressOK();
  void PressCancel();
  void PressHelp();
  void SetHelpHandler(std::function<void()> handler) { help_ = std::move(handler); }
  // Runs when OK has passed the page's checks, before the first page applies; false
  // leaves the sheet open with nothing applied (the application could not take what it
  // needs to write, such as the site's lock).
  void SetApplyStarter(std::function<bool()> start) { start_apply_ = std::move(start); }
  // Runs after OK has applied the pages (all of them, or those before a veto), before
  // the sheet closes or shows the vetoing page: what the pages started finishes here.
  // `closing` tells which: true when every page applied and the sheet closes with OK.
  void SetApplyFinisher(std::function<void(bool closing)> finish) {
    finish_apply_ = std::move(finish);
  }
  // Which created pages OK applies (by index); without a filter, every one. The command
  // line uses it to leave the files of pages it did not change as they are.
  void SetApplyFilter(std::function<bool(int)> filter) { apply_filter_ = std::move(filter); }

  bool Closed() const { return closed_; }
  int Result() const { return result_; }
  // Runs the sheet through the Ui (a window, or a script in tests).
  int DoModal();

  void SetObserver(SheetObserver* observer) { observer_ = observer; }

 private:
  void Close(int result);

  std::string caption_;
  Ui& ui_;
  std::vector<PropertyPage*> pages_;
  std::vector<bool> create_;
  int active_ = -1;
  bool closed_ = false;
  int result_ = 0;
  std::function<void()> help_;
  std::function<bool()> start_apply_;
  std::function<void(bool closing)> finish_apply_;
  std::function<bool(int)> apply_filter_;
  SheetObserver* observer_ = nullptr;
};

}  // namespace ui
