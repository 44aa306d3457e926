// One dialog of the model as the browser shows it: the HTML of its controls (labels as
// the fields' accessible names, tab order as in the template, no script or style in the
// markup), the windows of its lists, and what the page asked of the view (focus, a row
// brought into view). It observes the dialog while it lives.
#pragma once

#include <map>
#include <string>

#include "ui/dialog.h"
#include "ui/dialog_observer.h"
#include "web/render/list_window.h"

namespace tovik::web {

class DialogView : public ui::DialogObserver {
 public:
  // `key` names the dialog in the page's element ids and in the events it posts
  // ("p3" a page of the sheet, "m0" a modal dialog, "w0" a progress window).
  DialogView(ui::Dialog& dialog, std::string key);
  ~DialogView() override;
  DialogView(const DialogView&) = delete;
  DialogView& operator=(const DialogView&) = delete;

  ui::Dialog& dialog() const { return dialog_; }
  const std::string& key() const { return key_; }
  // The element id of a control's field, and of a row of a list.
  std::string ElementId(int id) const;
  std::string RowElementId(int id, int row) const;

  // The controls, framed by their group boxes.
  std::string ControlsHtml();
  ListWindow& Window(int id) { return windows_[id]; }
  // The element the page last gave the focus to, once; empty when none since.
  std::string TakeFocus();
  void RequestFocus(std::string element_id) { focus_ = std::move(element_id); }

  // ui::DialogObserver
  void ListReset(int id) override { windows_[id].ListChanged(); }
  void ListRowsInserted(int id, int, int) override { windows_[id].ListChanged(); }
  void ListRowsRemoved(int id, int, int) override { windows_[id].ListChanged(); }
  void ListRowsChanged(int id, int, int) override { windows_[id].ListChanged(); }
  void EnsureVisible(int id, int row) override { windows_[id].EnsureVisible(row); }
  void FocusRequested(int id) override { focus_ = ElementId(id); }

 private:
  std::string FrameHtml(int group);
  std::string ControlHtml(const ui::ControlTemplate& t, const ui::ControlTemplate* before);
  std::string ListHtml(const ui::ControlTemplate& t, const std::string& name);
  // The accessible name of a field without a label of its own, as an attribute.
  std::string NameAttribute(const ui::ControlTemplate& t, const ui::ControlTemplate* before) const;
  std::string GroupCaption(int group) const;

  ui::Dialog& dialog_;
  std::string key_;
  std::map<int, ListWindow> windows_;
  std::string focus_;
};

}  // namespace tovik::web
