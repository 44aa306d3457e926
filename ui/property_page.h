// One page of a property sheet: a dialog that is created when first shown, filled
// again whenever it is shown, checked whenever it is left, and applied at OK.
#pragma once

#include "ui/dialog.h"

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
 public:
  using Dialog::Dialog;

  // Shown: the first showing follows creation (the controls were just filled);
  // later showings fill the controls again. Pages extend it (the first display chain).
  virtual bool OnSetActive();
  // Left: takes the values back with their checks; false keeps the page in front.
  virtual bool OnKillActive();
  // OK: the page's apply step; false refuses and keeps the sheet open.
  virtual bool OnApply() { return true; }
  // Cancel: the page's cancel step.
  virtual void OnReset() {}

  PropertySheet* Sheet() const { return sheet_; }
  void SetSheet(PropertySheet* sheet) { sheet_ = sheet; }
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }

 private:
  PropertySheet* sheet_ = nullptr;
  int index_ = -1;
  bool first_set_active_ = true;
};

}  // namespace ui
