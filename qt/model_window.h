// The window of a model dialog or sheet: Escape and the window's close button ask the
// model (which may refuse), and the window closes only when the model ends it.
#pragma once

#include <QDialog>
#include <functional>

namespace tovik {

class ModelWindow : public QDialog {
 public:
  explicit ModelWindow(QWidget* parent = nullptr);

  std::function<void()> on_accept;  // Enter with no default button
  std::function<void()> on_reject;  // Escape, the close button

  // Closes the window with the model's result.
  void Finish(int result);

 protected:
  void accept() override;
  void reject() override;
};

}  // namespace tovik
