// The dialog model's services in a browser. A sheet lives on one thread of its own (the
// session's): the page handlers call MessageBox or RunModal and wait for the answer as
// they do in the window, while that thread goes on taking the browser's requests from a
// queue (a nested event loop, as a window's modal loop is). Every request is answered
// with the view as it then stands: the sheet's page in front, any modal dialog, the
// progress window and the question the handlers wait on. Requests are posted from any
// thread; everything else runs on the sheet's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/property_sheet.h"
#include "ui/ui_services.h"
#include "web/render/dialog_view.h"

namespace tovik::web {

using EventFields = std::map<std::string, std::string>;

struct WebRequest {
  // kView: the view as it stands. kEvent: a user's action (fields "dialog", "do", "id",
  // "value" ... as the page's script or forms post them, UTF-8), then the view.
  enum class Kind { kView, kEvent };
  Kind kind = Kind::kView;
  EventFields fields;
  // Called once with the view's HTML (on the sheet's thread, or on the poster's when
  // the sheet has ended).
  std::function<void(const std::string& view_html)> answer;
};

// The texts of the refusal of a character that has no byte in the files.
inline constexpr char kTitleCharacterRefused[] = "Character Not Stored";
inline constexpr char kMsgCharacterRefused[] =
    "The configuration files hold only the characters of the Latin-1 set; \"%1\" is not one "
    "of them. The text was not changed.";
inline constexpr char kNoteReading[] = "Reading the configuration...";
inline constexpr char kNoteWriting[] = "Writing the configuration...";
inline constexpr char kMsgSessionEnded[] = "This session has ended. Log in again to go on.";

class WebUi : public ui::Ui, public ui::SheetObserver {
 public:
  explicit WebUi(std::string csrf_token);
  ~WebUi() override;

  // Any thread.
  void Post(WebRequest request);
  // Ends every wait: questions get their No or Cancel, modal dialogs and the sheet
  // Cancel, and requests are answered that the session has ended.
  void Stop();
  bool stopping() const;

  // The sheet's thread.
  // Takes requests and handles them until `done` holds or the session stops.
  void Pump(const std::function<bool()>& done);
  // What the view shows when no sheet is open (reading, writing, or a site that could
  // not be opened); `retry` adds a button that posts "retry".
  void SetNote(std::string text, bool retry = false);
  bool TakeRetry();
  // Questions the front end answers itself (nullopt: asked in the browser), and modal
  // dialogs it does not show (they end with Cancel).
  void SetPresetAnswers(std::function<std::optional<ui::Answer>(const ui::MessageRequest&)> f) {
    preset_ = std::move(f);
  }
  void SetRefusedModal(std::function<bool(const ui::Dialog&)> f) { refused_modal_ = std::move(f); }
  // Answers the requests handled so far; the rest of the queue waits.
  void AnswerPending();
  std::string ViewHtml(bool busy = false);

  // ui::Ui
  ui::Answer MessageBox(const ui::MessageRequest& request) override;
  std::vector<std::string> OpenFileDialog(const ui::FileOpenRequest& request) override;
  int RunModal(ui::Dialog& dialog) override;
  int RunSheet(ui::PropertySheet& sheet) override;
  void ShowModeless(ui::Dialog& dialog) override;
  void CloseModeless(ui::Dialog& dialog) override;
  void ProcessEvents() override;

  // ui::SheetObserver
  void PageCreated(int index) override;

 private:
  struct Question {
    ui::MessageRequest request;
    std::optional<ui::Answer> answer;
  };

  bool Next(WebRequest& out);
  void Handle(WebRequest request);
  void Dispatch(const EventFields& fields);
  void ApplyControlEvent(DialogView& view, const EventFields& fields);
  void SelectRow(DialogView& view, int id, const EventFields& fields);
  // Bytes of a typed text; false (the refusal shown) when a character has none.
  bool TypedBytes(const std::string& text, bool multi_line, std::string& bytes);
  std::string SheetHtml(bool inert);
  // `utf8`: the text is the front end's own (UTF-8), not the model's bytes.
  std::string QuestionHtml(const Question& q, const std::string& key, bool utf8 = false);
  std::string DialogBoxHtml(DialogView& view, const char* role_class, bool inert);
  std::string Hidden(const char* name, const std::string& value) const;

  const std::string csrf_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<WebRequest> queue_;
  bool stopping_ = false;

  std::vector<std::function<void(const std::string&)>> pending_;
  ui::PropertySheet* sheet_ = nullptr;
  std::map<int, std::unique_ptr<DialogView>> pages_;
  std::vector<std::unique_ptr<DialogView>> modals_;
  std::vector<std::unique_ptr<DialogView>> modeless_;
  int modeless_made_ = 0;
  std::vector<Question*> questions_;          // message boxes waiting, innermost last
  std::optional<ui::MessageRequest> notice_;  // the front end's own notice (no one waits)
  std::string note_;
  bool note_retry_ = false;
  bool retry_ = false;
  std::function<std::optional<ui::Answer>(const ui::MessageRequest&)> preset_;
  std::function<bool(const ui::Dialog&)> refused_modal_;
};

// What Escape gives for a set of buttons (the No of Yes/No, else Cancel, OK alone).
ui::Answer EscapeAnswer(ui::Buttons buttons);
// The buttons of a set, in the order shown.
std::vector<ui::Answer> AnswerButtons(ui::Buttons buttons);
// The text of a message box's button.
const char* AnswerText(ui::Answer answer);

}  // namespace tovik::web
