// The dialog model's services on Qt: message boxes, the file-open dialog, modal dialogs,
// the property sheet, modeless (progress) windows, letting events through and the wait
// cursor. A program makes one QtUi and runs its sheet or dialog with it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_services.h"

namespace tovik {

class DialogRenderer;
class ModelWindow;
class SheetWindow;

class QtUi : public ui::Ui {
 public:
  QtUi();
  ~QtUi() override;

  ui::Answer MessageBox(const ui::MessageRequest& request) override;
  std::vector<std::string> OpenFileDialog(const ui::FileOpenRequest& request) override;
  int RunModal(ui::Dialog& dialog) override;
  int RunSheet(ui::PropertySheet& sheet) override;
  void ShowModeless(ui::Dialog& dialog) override;
  void CloseModeless(ui::Dialog& dialog) override;
  void ProcessEvents() override;
  void ProcessEventsExceptInput() override;
  void SetWaitCursor(bool on) override;
  std::string AppTitle() const override { return app_title_; }
  void SetAppTitle(std::string title) { app_title_ = std::move(title); }

  // Test support. Each queued action runs once, in order, on the next modal window that
  // comes up (dialog, sheet, message box or file dialog), once it is shown and its event
  // loop runs. The action acts as the user and must end the window (through the model,
  // or by clicking one of its buttons).
  using ShownAction = std::function<void(QWidget* window)>;
  void QueueShownAction(ShownAction action) { shown_actions_.push_back(std::move(action)); }
  size_t PendingShownActions() const { return shown_actions_.size(); }

  // Called once when a sheet has opened and the program first waits for input (its first
  // display chain done, every window drawn): how a benchmark knows the sheet is ready.
  void SetSheetReadyHandler(std::function<void(SheetWindow&)> handler) {
    sheet_ready_ = std::move(handler);
  }

  // The innermost open modal window, or nullptr.
  QWidget* TopWindow() const;
  // The renderer of an open dialog (modal, modeless, or a created page of the open sheet).
  DialogRenderer* RendererOf(const ui::Dialog& dialog) const;
  // The open sheet, or nullptr.
  SheetWindow* CurrentSheet() const { return sheets_.empty() ? nullptr : sheets_.back(); }

 private:
  struct Modeless;
  void WhenShown(QWidget* window);

  std::deque<ShownAction> shown_actions_;
  std::vector<QPointer<QWidget>> windows_;  // open modal windows, innermost last
  std::vector<std::pair<const ui::Dialog*, DialogRenderer*>> modal_;
  std::vector<SheetWindow*> sheets_;
  std::map<const ui::Dialog*, std::unique_ptr<Modeless>> modeless_;
  std::function<void(SheetWindow&)> sheet_ready_;
  std::string app_title_ = "ADMIN";
  int wait_cursors_ = 0;
};

}  // namespace tovik
