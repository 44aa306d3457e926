/*
 * Escape and Enter only call the handlers; with none set the window stays open, and Finish alone
 * closes it.
 */
#include "qt/model_window.h"

namespace tovik {

ModelWindow::ModelWindow(QWidget* parent) : QDialog(parent) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ModelWindow::Finish(int result) { QDialog::done(result); }

void ModelWindow::accept() {
  if (on_accept) on_accept();
}

void ModelWindow::reject() {
  if (on_reject) on_reject();
}

}  // namespace tovik
