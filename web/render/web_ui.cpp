/*
 * Runs the sheet's dialogs on one thread as nested request loops. Post puts requests in a queue;
 * Pump takes them off, and Handle keeps the answer callback in pending_ before it passes an event
 * on. AnswerPending renders the view once and gives it to the callbacks waiting there. MessageBox,
 * RunModal and RunSheet register what they show, run a Pump of their own until it is finished, and
 * then unregister it. The mutex guards only queue_ and stopping_; the other state belongs to the
 * sheet's thread.
 */
#include "web/render/web_ui.h"

#include <algorithm>

#include "web/render/latin1_text.h"

namespace tovik::web {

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

WebUi::WebUi(std::string csrf_token) : csrf_(std::move(csrf_token)) {}

namespace {

std::string EndedHtml() {
  return "<p class=\"note\" role=\"status\">" + HtmlUtf8(kMsgSessionEnded) + "</p>";
}

}  // namespace

WebUi::~WebUi() {
  Stop();
  std::deque<WebRequest> left;
  {
    // The queue is swapped out so that the callbacks run without the mutex. pending_ is read
    // without it, so no Pump may still be running on another thread.
    std::lock_guard lock(mutex_);
    left.swap(queue_);
  }
  for (auto& answer : pending_) answer(EndedHtml());
  for (WebRequest& r : left) r.answer(EndedHtml());
}

void WebUi::Post(WebRequest request) {
  {
    // Checking stopping_ and queueing under one lock means that no new request can be queued after
    // Stop.
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(std::move(request));
      wake_.notify_one();
      return;
    }
  }
  request.answer(EndedHtml());
}

void WebUi::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
}

bool WebUi::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

bool WebUi::Next(WebRequest& out) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
  if (stopping_) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void WebUi::Pump(const std::function<bool()>& done) {
  // An event whose handler opens a message box arrives here with its own answer still in pending_,
  // so it is answered first, now with the box in the view. On Stop this returns with done() still
  // false, and the callers must supply a result themselves.
  AnswerPending();
  while (!done()) {
    WebRequest request;
    if (!Next(request)) return;
    Handle(std::move(request));
    // Once the wait is over (a question answered, a dialog or the sheet closed) the
    // answer waits until the handlers have moved on: then it shows where they went.
    if (!done()) AnswerPending();
  }
}

void WebUi::Handle(WebRequest request) {
  // Answered once what the event started has settled or waits for the browser (a
  // question asked on the way answers it with the question).
  pending_.push_back(std::move(request.answer));
  if (request.kind == WebRequest::Kind::kEvent) Dispatch(request.fields);
}

void WebUi::AnswerPending() {
  if (pending_.empty()) return;
  std::vector<std::function<void(const std::string&)>> answers;
  answers.swap(pending_);
  const std::string html = ViewHtml();
  for (auto& answer : answers) answer(html);
}

void WebUi::SetNote(std::string text, bool retry) {
  note_ = std::move(text);
  note_retry_ = retry;
}

bool WebUi::TakeRetry() {
  bool retry = retry_;
  retry_ = false;
  return retry;
}

ui::Answer WebUi::MessageBox(const ui::MessageRequest& request) {
  if (stopping()) return EscapeAnswer(request.buttons);
  if (preset_) {
    if (std::optional<ui::Answer> answer = preset_(request)) return *answer;
  }
  Question question{request, std::nullopt};
  questions_.push_back(&question);
  Pump([&] { return question.answer.has_value(); });
  // questions_ holds the address of a local, so it must come out before this returns.
  questions_.erase(std::find(questions_.begin(), questions_.end(), &question));
  return question.answer.value_or(EscapeAnswer(request.buttons));
}

std::vector<std::string> WebUi::OpenFileDialog(const ui::FileOpenRequest&) {
  // No page of the browser chooses files on the server.
  return {};
}

int WebUi::RunModal(ui::Dialog& dialog) {
  dialog.Attach(*this);
  if (stopping() || (refused_modal_ && refused_modal_(dialog))) return ui::IDCANCEL;
  dialog.Create();
  // If the dialog has already ended by the time Create returns, it is not shown at all.
  if (!dialog.Ended()) {
    modals_.push_back(std::make_unique<DialogView>(dialog, "m" + std::to_string(modals_.size())));
    DialogView* view = modals_.back().get();
    Pump([&] { return dialog.Ended(); });
    modals_.erase(std::find_if(modals_.begin(), modals_.end(),
                               [&](const auto& v) { return v.get() == view; }));
  }
  if (!dialog.Ended()) dialog.EndDialog(ui::IDCANCEL);
  const int result = dialog.Result();
  dialog.Destroy();
  return result;
}

int WebUi::RunSheet(ui::PropertySheet& sheet) {
  ui::PropertySheet* outer = sheet_;
  sheet_ = &sheet;
  pages_.clear();
  // PageCreated looks the page up through sheet_, so that must be set before Open.
  sheet.SetObserver(this);
  sheet.Open();
  Pump([&] { return sheet.Closed(); });
  if (!sheet.Closed()) sheet.PressCancel();
  SetNote(sheet.Result() == ui::IDOK ? kNoteWriting : kNoteReading);
  sheet.SetObserver(nullptr);
  pages_.clear();
  sheet_ = outer;
  return sheet.Result();
}

void WebUi::PageCreated(int index) {
  if (!sheet_ || index < 0 || index >= sheet_->PageCount()) return;
  pages_[index] = std::make_unique<DialogView>(sheet_->Page(index), "p" + std::to_string(index));
}

void WebUi::ShowModeless(ui::Dialog& dialog) {
  CloseModeless(dialog);
  dialog.Attach(*this);
  dialog.Create();
  // The counter is not lowered when a window closes, so a closed window's key is not given to a
  // later one: after "w0" comes "w1".
  modeless_.push_back(std::make_unique<DialogView>(dialog, "w" + std::to_string(modeless_made_++)));
  ProcessEvents();
}

void WebUi::CloseModeless(ui::Dialog& dialog) {
  auto it = std::find_if(modeless_.begin(), modeless_.end(),
                         [&](const auto& v) { return &v->dialog() == &dialog; });
  if (it == modeless_.end()) return;
  modeless_.erase(it);
  dialog.Destroy();
}

// While the handlers work (a progress window is up), the browser is answered with the
// view as it stands, and a modeless window's buttons are taken; every other event waits,
// in order, until the thread is free.
void WebUi::ProcessEvents() {
  if (!pending_.empty()) {
    const std::string html = ViewHtml(/*busy=*/true);
    for (auto& answer : pending_) answer(html);
    pending_.clear();
  }
  std::deque<WebRequest> taken, kept;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    taken.swap(queue_);
  }
  for (WebRequest& r : taken) {
    const auto it = r.fields.find("dialog");
    // Keys made by ShowModeless begin with "w"; "sheet", "note", "box" and the "p" and "m" keys do
    // not.
    const bool for_modeless =
        r.kind == WebRequest::Kind::kEvent && it != r.fields.end() && it->second.starts_with("w");
    if (r.kind == WebRequest::Kind::kView || for_modeless) {
      if (for_modeless) Dispatch(r.fields);
      r.answer(ViewHtml(/*busy=*/true));
    } else {
      kept.push_back(std::move(r));
    }
  }
  std::lock_guard lock(mutex_);
  // Pushing to the front in reverse keeps the order: with A and B kept and C posted meanwhile, B
  // then A go in, giving A, B, C. No wake-up is needed, since the one thread that waits is this
  // one.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) queue_.push_front(std::move(*it));
}

}  // namespace tovik::web
