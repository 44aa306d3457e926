/*
 * Runs the Ui interface without a window, taking each user decision from queued data or handlers.
 * MessageBox passes the request to the sink, picks an answer from the queue, the fallback or
 * SafeAnswer in that order, and records both. RunModal attaches and creates the dialog, lets one
 * handler act as the user, makes sure the dialog has ended and only then reads its result.
 */
#include "ui/scripted_ui.h"

#include "ui/dialog.h"
#include "ui/property_sheet.h"

namespace ui {
namespace {

Answer SafeAnswer(const MessageRequest& r) {
  switch (r.buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::RetryCancel:
    case Buttons::YesNoCancel:
      return Answer::Cancel;
    case Buttons::YesNo:
      return Answer::No;
  }
  // Reached only by a value outside the enumerators above.
  return Answer::Ok;
}

}  // namespace

void ScriptedUi::QueueAnswers(std::initializer_list<Answer> answers) {
  for (Answer a : answers) answers_.push_back(a);
}

// Handlers for one id queue up, and each serves a single showing.
void ScriptedUi::OnModal(int dialog_id, std::function<void(Dialog&)> handler) {
  modal_[dialog_id].push_back(std::move(handler));
}

void ScriptedUi::OnEveryModal(int dialog_id, std::function<void(Dialog&)> handler) {
  every_modal_[dialog_id] = std::move(handler);
}

std::vector<std::string> ScriptedUi::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& s : shown_) out.push_back(s.request.text);
  return out;
}

Answer ScriptedUi::MessageBox(const MessageRequest& request) {
  if (sink_) sink_(request);
  Answer a;
  if (!answers_.empty()) {
    a = answers_.front();
    answers_.pop_front();
  } else {
    a = fallback_ ? fallback_(request) : SafeAnswer(request);
  }
  shown_.push_back({request, a});
  return a;
}

std::vector<std::string> ScriptedUi::OpenFileDialog(const FileOpenRequest&) {
  if (files_.empty()) return {};
  auto f = std::move(files_.front());
  files_.pop_front();
  return f;
}

int ScriptedUi::RunModal(Dialog& dialog) {
  dialog.Attach(*this);
  dialog.Create();
  auto it = modal_.find(dialog.Template().id);
  if (it != modal_.end() && !it->second.empty()) {
    // Taken off the queue before it runs, so a handler that opens the same dialog again gets the
    // next one.
    auto handler = std::move(it->second.front());
    it->second.pop_front();
    handler(dialog);
  } else if (auto every = every_modal_.find(dialog.Template().id); every != every_modal_.end()) {
    every->second(dialog);
  }
  // OnCancel may leave the dialog open; EndDialog then forces the end.
  if (!dialog.Ended()) dialog.OnCancel();
  if (!dialog.Ended()) dialog.EndDialog(IDCANCEL);
  int result = dialog.Result();
  dialog.Destroy();
  return result;
}

int ScriptedUi::RunSheet(PropertySheet& sheet) {
  sheet.Open();
  if (sheet_handler_)
    sheet_handler_(sheet);
  else
    sheet.PressOK();
  if (!sheet.Closed()) sheet.PressCancel();
  return sheet.Result();
}

void ScriptedUi::ShowModeless(Dialog& dialog) {
  dialog.Attach(*this);
  dialog.Create();
  ++modeless_shown_;
}

void ScriptedUi::CloseModeless(Dialog& dialog) { dialog.Destroy(); }

}  // namespace ui
