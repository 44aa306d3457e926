// Renders any dialog of the model as real widgets and keeps both in step: the model's
// changes reach the widgets through the dialog observer, and what the user does with a
// widget reaches the model through the dialog's "user" calls. No widget change made on
// the model's behalf is ever reported back to it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/dialog.h"
#include "ui/dialog_observer.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace tovik {

class ReportTableModel;

class DialogRenderer : public QObject, public ui::DialogObserver {
 public:
  // Builds the widgets of `dialog` (already created) in a new widget under `parent` and
  // starts observing the dialog.
  DialogRenderer(ui::Dialog& dialog, QWidget* parent);
  ~DialogRenderer() override;

  QWidget* widget() const { return root_; }
  ui::Dialog& dialog() const { return dialog_; }
  // The widget of a control (the field itself, not its label); nullptr for unknown ids.
  QWidget* WidgetFor(int id) const;
  QLabel* LabelFor(int id) const;
  QLabel* SuffixFor(int id) const;
  // The filter box above a report list; nullptr for other controls.
  QLineEdit* FilterFor(int id) const;
  // Called when the model ends the dialog (a window closes itself there).
  void SetEndedHandler(std::function<void(int)> handler) { on_ended_ = std::move(handler); }

  // Whether report lists give up the height of their filter boxes, so that the boxes
  // leave the dialog as tall as it was without them.
  void SetListsMakeRoomForFilters(bool make_room);

  // Applies the model's whole state to the widgets.
  void SyncAll();

  // ui::DialogObserver
  void ControlChanged(int id) override;
  void ListReset(int id) override;
  void ListRowsInserted(int id, int first, int count) override;
  void ListRowsRemoved(int id, int first, int count) override;
  void ListRowsChanged(int id, int first, int last) override;
  void ListSelectionChanged(int id) override;
  void EnsureVisible(int id, int row) override;
  void FocusRequested(int id) override;
  void EditSelectionRequested(int id, int start, int end) override;
  void Redraw(int id) override;
  void DialogEnded(int result) override;

 private:
  struct Item;
  struct Unit;
  struct Row;
  struct Frame;

  void Build(QWidget* parent);
  void PlaceRow(Frame& frame, const Row& row);
  void BuildSystemMenu(QGridLayout& layout);
  void Connect(Item& item);
  void SyncControl(int id);
  void SyncVisibility(Item& item);
  void SyncColumns(Item& item);
  void SyncSelection(Item& item);
  void SyncSelectionRows(Item& item, int first, int last);
  void ApplyFilter(Item& item, const QString& text);
  void SyncStack(Unit& unit);
  void SetLabelText(QLabel* label, const std::string& text);
  void ReportSelection(Item& item, bool mouse_click);
  // Runs a user call unless the model is being applied; then brings `id` back in step.
  void User(int id, const std::function<void()>& call);
  Item* Find(int id);
  const Item* Find(int id) const;

  ui::Dialog& dialog_;
  QPointer<QWidget> root_;
  std::map<int, std::unique_ptr<Item>> items_;
  std::vector<std::unique_ptr<Unit>> units_;
  std::function<void(int)> on_ended_;
  bool applying_ = false;  // model -> widget in progress
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tovik
