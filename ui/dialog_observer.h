// What a renderer hears from the model: every change a page makes to its controls.
#pragma once

namespace ui {

class DialogObserver {
 public:
  virtual ~DialogObserver() = default;
  // Text, check, enabled/visible state, entries, selection or progress of a control.
  virtual void ControlChanged(int /*id*/) {}
  // Report lists and list boxes.
  virtual void ListReset(int /*id*/) {}
  virtual void ListRowsInserted(int /*id*/, int /*first*/, int /*count*/) {}
  virtual void ListRowsRemoved(int /*id*/, int /*first*/, int /*count*/) {}
  virtual void ListRowsChanged(int /*id*/, int /*first*/, int /*last*/) {}
  virtual void ListSelectionChanged(int /*id*/) {}
  virtual void EnsureVisible(int /*id*/, int /*row*/) {}
  // Requests.
  virtual void FocusRequested(int /*id*/) {}
  virtual void EditSelectionRequested(int /*id*/, int /*start*/, int /*end*/) {}
  virtual void Redraw(int /*id*/) {}
  virtual void DialogEnded(int /*result*/) {}
};

}  // namespace ui
