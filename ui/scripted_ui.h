// A Ui without a toolkit: message boxes are answered from a script and recorded,
// modal dialogs are driven by handlers, the sheet by a handler or OK at once. Used by
// the tests and by the command line.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/ui_services.h"

namespace ui {

class ScriptedUi : public Ui {
 public:
  struct Shown {
    MessageRequest request;
    Answer answer;
  };

  // Answers given to the next message boxes, in order. When the script runs out the
  // default answer for the button set is given (OK, Yes, Retry... see SetFallback).
  void QueueAnswers(std::initializer_list<Answer> answers);
  void QueueAnswer(Answer answer) { answers_.push_back(answer); }
  // What a message box gets when no answer is queued: by default OK for OK, Cancel for
  // OK/Cancel and Retry/Cancel, No for Yes/No (the safe choice, so nothing loops).
  void SetFallback(std::function<Answer(const MessageRequest&)> fallback) {
    fallback_ = std::move(fallback);
  }
  // Called for every message box (the command line prints them).
  void SetMessageSink(std::function<void(const MessageRequest&)> sink) { sink_ = std::move(sink); }

  // Files the next file-open dialogs return, in order (empty: cancelled).
  void QueueFiles(std::vector<std::string> files) { files_.push_back(std::move(files)); }

  // Drives a modal dialog by its template id; the handler acts as the user (typing,
  // clicking). A dialog that is still open afterwards is cancelled.
  void OnModal(int dialog_id, std::function<void(Dialog&)> handler);
  // The same handler for every showing of the dialog (after the queued ones).
  void OnEveryModal(int dialog_id, std::function<void(Dialog&)> handler);
  // Drives the sheet once it has opened; without a handler OK is pressed at once.
  void OnSheet(std::function<void(PropertySheet&)> handler) { sheet_handler_ = std::move(handler); }

  const std::vector<Shown>& messages() const { return shown_; }
  std::vector<std::string> MessageTexts() const;
  void ClearMessages() { shown_.clear(); }
  int modeless_shown() const { return modeless_shown_; }

  Answer MessageBox(const MessageRequest& request) override;
  std::vector<std::string> OpenFileDialog(const FileOpenRequest& request) override;
  int RunModal(Dialog& dialog) override;
  int RunSheet(PropertySheet& sheet) override;
  void ShowModeless(Dialog& dialog) override;
  void CloseModeless(Dialog& dialog) override;
  std::string AppTitle() const override { return app_title_; }
  void SetAppTitle(std::string title) { app_title_ = std::move(title); }

 private:
  std::deque<Answer> answers_;
  std::deque<std::vector<std::string>> files_;
  std::map<int, std::deque<std::function<void(Dialog&)>>> modal_;
  std::map<int, std::function<void(Dialog&)>> every_modal_;
  std::function<void(PropertySheet&)> sheet_handler_;
  std::function<Answer(const MessageRequest&)> fallback_;
  std::function<void(const MessageRequest&)> sink_;
  std::vector<Shown> shown_;
  std::string app_title_ = "ADMIN";
  int modeless_shown_ = 0;
};

}  // namespace ui
