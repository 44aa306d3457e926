// What the dialog model asks of the toolkit: message boxes, the file-open dialog,
// modal and modeless windows, the property sheet, and letting events through.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Dialog;
class PropertySheet;

enum class Icon { None, Question, Error, Information, Warning };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageRequest {
  MessageRequest() = default;
  MessageRequest(std::string title, std::string text, Icon icon = Icon::None,
                 Buttons buttons = Buttons::Ok, std::optional<Answer> default_answer = {})
      : title(std::move(title)),
        text(std::move(text)),
        icon(icon),
        buttons(buttons),
        default_answer(default_answer) {}

  std::string title;
  std::string text;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  // The button that Enter presses; unset: the first. Escape gives the No of Yes/No.
  std::optional<Answer> default_answer;
};

struct FileOpenRequest {
  std::string title;
  std::string filter;  // "All Files (*.*)|*.*||" style pairs of description and pattern
  std::string initial_dir;
  bool multiple = false;
  std::string initial_name;  // the file name the dialog starts with (may be a pattern)
};

class Ui {
 public:
  virtual ~Ui() = default;
  virtual Answer MessageBox(const MessageRequest& request) = 0;
  // The chosen files; empty when the dialog was cancelled.
  virtual std::vector<std::string> OpenFileDialog(const FileOpenRequest& request) = 0;
  // Creates the dialog, shows it modally and returns its result (IDOK, IDCANCEL ...).
  virtual int RunModal(Dialog& dialog) = 0;
  // Runs the sheet modally (it opens on its first tab); returns IDOK or IDCANCEL.
  virtual int RunSheet(PropertySheet& sheet) = 0;
  // A window that stays up while work goes on (a progress display).
  virtual void ShowModeless(Dialog& dialog) = 0;
  virtual void CloseModeless(Dialog& dialog) = 0;
  // Lets pending events through, so that windows redraw and buttons answer.
  virtual void ProcessEvents() {}
  // Lets pending events through but the user's input, which waits for a later pass:
  // windows redraw while a page is being set up, and nothing is clicked in it.
  virtual void ProcessEventsExceptInput() {}
  virtual void SetWaitCursor(bool /*on*/) {}
  // The title of the toolkit's own messages (number checks): the program's name.
  virtual std::string AppTitle() const { return "ADMIN"; }
};

}  // namespace ui
