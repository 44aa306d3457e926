/*
 * Runs the dialog model's windows as Qt windows and turns their outcome back into the model's
 * answers. The modal calls share one pattern: push the window on windows_, let WhenShown take a
 * queued action, run the window's own event loop, then pop. TopWindow reads that stack to give the
 * next window its parent, so pushes and pops must stay paired and nested. Modeless windows live in
 * modeless_ instead, from ShowModeless until CloseModeless, and are never a parent here.
 */
#include "qt/qt_ui.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "qt/application.h"
#include "qt/dialog_renderer.h"
#include "qt/model_window.h"
#include "qt/sheet_window.h"
#include "qt/text_bytes.h"
#include "ui/dialog.h"
#include "ui/property_sheet.h"

namespace tovik {
namespace {

QMessageBox::Icon ToQtIcon(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Question:
      return QMessageBox::Question;
    case ui::Icon::Error:
      return QMessageBox::Critical;
    case ui::Icon::Information:
      return QMessageBox::Information;
    case ui::Icon::Warning:
      return QMessageBox::Warning;
    case ui::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return QMessageBox::Ok;
    case ui::Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case ui::Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case ui::Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case ui::Buttons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
  }
  // Reached only by a value outside the enumeration, so a box has at least one button to close it.
  return QMessageBox::Ok;
}

// A box closed without a button press gives what its Escape would.
ui::Answer EscapeAnswer(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
      return ui::Answer::Ok;
    case ui::Buttons::YesNo:
      return ui::Answer::No;
    default:
      return ui::Answer::Cancel;
  }
}

QMessageBox::StandardButton ToQtButton(ui::Answer answer) {
  switch (answer) {
    case ui::Answer::Ok:
      return QMessageBox::Ok;
    case ui::Answer::Cancel:
      return QMessageBox::Cancel;
    case ui::Answer::Retry:
      return QMessageBox::Retry;
    case ui::Answer::Yes:
      return QMessageBox::Yes;
    case ui::Answer::No:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

// Message texts break lines with CR LF; a label breaks them at LF.
QString MessageText(const std::string& text) {
  QString s = ToQString(text);
  s.replace("\r\n", "\n");
  return s;
}

}  // namespace

// The window and the renderer that fills it, kept together under the dialog's address in
// modeless_.
struct QtUi::Modeless {
  std::unique_ptr<ModelWindow> window;
  std::unique_ptr<DialogRenderer> renderer;
};

QtUi::QtUi() { EnsureApplication(); }

QtUi::~QtUi() {
  while (wait_cursors_ > 0) SetWaitCursor(false);
}

// The entries are QPointers, so a window destroyed while still listed reads as null and is passed
// over for the one below it.
QWidget* QtUi::TopWindow() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

// Looks at modal dialogs from the innermost out, then at modeless ones, then at the pages of open
// sheets. A sheet page whose widgets are not made yet gives nullptr, as does a dialog that is not
// open.
DialogRenderer* QtUi::RendererOf(const ui::Dialog& dialog) const {
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if (it->first == &dialog) return it->second;
  auto m = modeless_.find(&dialog);
  if (m != modeless_.end()) return m->second->renderer.get();
  for (SheetWindow* sheet : sheets_)
    for (int i = 0; i < sheet->sheet().PageCount(); ++i)
      if (&sheet->sheet().Page(i) == &dialog) return sheet->RendererFor(i);
  return nullptr;
}

void QtUi::WhenShown(QWidget* window) {
  if (shown_actions_.empty()) return;
  // Taken off the queue before it runs: if the action opens another modal window, that window gets
  // the next action and not this one again.
  ShownAction action = std::move(shown_actions_.front());
  shown_actions_.pop_front();
  // The zero timer fires only once the window's event loop runs. With the window as its context,
  // the action is dropped if the window is destroyed first.
  QTimer::singleShot(0, window, [action = std::move(action), window] { action(window); });
}

ui::Answer QtUi::MessageBox(const ui::MessageRequest& request) {
  QMessageBox box(ToQtIcon(request.icon), ToQString(request.title), MessageText(request.text),
                  ToQtButtons(request.buttons), TopWindow());
  // Plain text keeps Qt from reading a message that contains something like markup as rich text.
  box.setTextFormat(Qt::PlainText);
  if (request.default_answer) box.setDefaultButton(ToQtButton(*request.default_answer));
  if (request.buttons == ui::Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
  windows_.push_back(&box);
  WhenShown(&box);
  box.exec();
  windows_.pop_back();
  // With no button clicked, standardButton gives NoButton and the default branch answers from the
  // button set: No for Yes/No, Cancel for Yes/No/Cancel.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return ui::Answer::Ok;
    case QMessageBox::Cancel:
      return ui::Answer::Cancel;
    case QMessageBox::Yes:
      return ui::Answer::Yes;
    case QMessageBox::No:
      return ui::Answer::No;
    case QMessageBox::Retry:
      return ui::Answer::Retry;
    default:
      return EscapeAnswer(request.buttons);
  }
}

std::vector<std::string> QtUi::OpenFileDialog(const ui::FileOpenRequest& request) {
  QFileDialog dialog(TopWindow(), ToQString(request.title), QFile::decodeName(request.initial_dir.c_str()));
  // Qt's own dialog is made of widgets, so a queued action can reach its fields and buttons.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  QStringList filters = ToNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.initial_name.empty()) dialog.selectFile(ToQString(request.initial_name));
  windows_.push_back(&dialog);
  WhenShown(&dialog);
  int result = dialog.exec();
  windows_.pop_back();
  std::vector<std::string> files;
  // A cancelled dialog gives an empty list, which is how the caller tells it from a choice.
  if (result != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles()) {
    // Back to the file system's byte encoding, the reverse of the decodeName used for the initial
    // directory.
    QByteArray name = QFile::encodeName(file);
    files.emplace_back(name.constData(), static_cast<size_t>(name.size()));
  }
  return files;
}

int QtUi::RunModal(ui::Dialog& dialog) {
  dialog.Attach(*this);
  dialog.Create();
  // Create may already end the dialog; then no window is made and only its result is returned.
  if (!dialog.Ended()) {
    ModelWindow window(TopWindow());
    window.setWindowTitle(ToQString(dialog.Caption()));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto renderer = std::make_unique<DialogRenderer>(dialog, &window);
    layout->addWidget(renderer->widget());
    // The model decides when to close: Escape and Enter become commands to the dialog, and only
    // its ending reaches Finish, which makes exec return.
    renderer->SetEndedHandler([&window](int result) { window.Finish(result); });
    window.on_reject = [&dialog] { dialog.OnCommand(ui::IDCANCEL, ui::Notify::Clicked); };
    window.on_accept = [&dialog] { dialog.OnCommand(ui::IDOK, ui::Notify::Clicked); };
    windows_.push_back(&window);
    modal_.emplace_back(&dialog, renderer.get());
    WhenShown(&window);
    // Checked again because exec on a dialog that has already ended would wait for an end that has
    // gone by.
    if (!dialog.Ended()) window.exec();
    modal_.pop_back();
    windows_.pop_back();
    // The renderer goes before the window that holds its widget, and both are gone before the
    // dialog's Destroy below.
    renderer.reset();
  }
  // If the loop returned while the dialog was still open, it is ended as cancelled, so Result is
  // read from an ended dialog.
  if (!dialog.Ended()) dialog.EndDialog(ui::IDCANCEL);
  int result = dialog.Result();
  dialog.Destroy();
  return result;
}

int QtUi::RunSheet(ui::PropertySheet& sheet) {
  SheetWindow window(sheet, TopWindow());
  windows_.push_back(&window.window());
  sheets_.push_back(&window);
  QMetaObject::Connection idle;
  // SheetWindow::Run calls this after the sheet has opened and been sized, just before its event
  // loop; a sheet that closes while opening never gets here.
  int result = window.Run([this, &window, &idle] {
    WhenShown(&window.window());
    if (!sheet_ready_) return;
    // aboutToBlock comes when the event loop has nothing left to do and is about to wait, so work
    // queued by the opening is done by then.
    idle = QObject::connect(QAbstractEventDispatcher::instance(),
                            &QAbstractEventDispatcher::aboutToBlock, &window.window(),
                            [this, &window, &idle] {
                              QWindow* handle = window.window().windowHandle();
                              // The loop may go idle before the window system has exposed the
                              // window; the connection then stays for a later idle moment.
                              if (!handle || !handle->isExposed()) return;
                              // Disconnected before the call, so a handler that runs events itself
                              // is not entered a second time.
                              QObject::disconnect(idle);
                              sheet_ready_(window);
                            });
  });
  // Needed when the sheet closed before it was ready, as the lambda refers to locals of this
  // function. With no handler set, the connection is empty and this does nothing.
  QObject::disconnect(idle);
  sheets_.pop_back();
  windows_.pop_back();
  return result;
}

void QtUi::ShowModeless(ui::Dialog& dialog) {
  // Showing a dialog that is already up replaces its window; without this the old entry would be
  // overwritten with its dialog never destroyed.
  CloseModeless(dialog);
  dialog.Attach(*this);
  dialog.Create();
  auto m = std::make_unique<Modeless>();
  // A child of the modal window on top, so that window's modality does not block it.
  m->window = std::make_unique<ModelWindow>(TopWindow());
  m->window->setWindowTitle(ToQString(dialog.Caption()));
  auto* layout = new QVBoxLayout(m->window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  m->renderer = std::make_unique<DialogRenderer>(dialog, m->window.get());
  layout->addWidget(m->renderer->widget());
  ModelWindow* window = m->window.get();
  // Ending only hides the window. The entry, the renderer and the dialog's state remain until
  // CloseModeless.
  m->renderer->SetEndedHandler([window](int) { window->hide(); });
  m->window->on_reject = [&dialog] { dialog.OnCommand(ui::IDCANCEL, ui::Notify::Clicked); };
  m->window->show();
  m->window->raise();
  modeless_[&dialog] = std::move(m);
  // No event loop is started for this window, so a pass here gives it a chance to be drawn before
  // the caller's work goes on.
  ProcessEvents();
}

void QtUi::CloseModeless(ui::Dialog& dialog) {
  auto it = modeless_.find(&dialog);
  if (it == modeless_.end()) return;
  std::unique_ptr<Modeless> m = std::move(it->second);
  // Out of the map before the teardown, so a nested call for the same dialog finds nothing and
  // returns.
  modeless_.erase(it);
  m->renderer.reset();
  m->window->hide();
  // It may be closing from one of its own buttons: delete it once that has returned.
  m->window.release()->deleteLater();
  dialog.Destroy();
}

void QtUi::ProcessEvents() { QCoreApplication::processEvents(); }

void QtUi::ProcessEventsExceptInput() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Qt keeps override cursors as a stack and wait_cursors_ counts the ones pushed here. On, on, off
// leaves one, which the destructor takes off; an off with none pushed is ignored, so a cursor set
// elsewhere is not popped.
void QtUi::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++wait_cursors_;
  } else if (wait_cursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --wait_cursors_;
  }
}

}  // namespace tovik
