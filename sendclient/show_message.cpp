/*
 * Translates a message box described in the send client's terms into a toolkit request, shows it
 * and hands the toolkit's answer back unchanged.
 */
#include "sendclient/show_message.h"

namespace tovik {

ui::MessageRequest ToMessageRequest(const MessageBoxText& box) {
  // Starts with no icon and a lone OK button, so anything other than YesNo stays at OK.
  ui::MessageRequest request{box.title, box.text, ui::Icon::None, ui::Buttons::Ok};
  switch (box.icon) {
    case MessageIcon::Exclamation:
      request.icon = ui::Icon::Warning;
      break;
    case MessageIcon::Question:
      request.icon = ui::Icon::Question;
      break;
    case MessageIcon::None:
      break;
  }
  if (box.buttons == MessageButtons::YesNo) request.buttons = ui::Buttons::YesNo;
  return request;
}

ui::Answer ShowMessage(ui::Ui& ui, const MessageBoxText& box) {
  return ui.MessageBox(ToMessageRequest(box));
}

}  // namespace tovik
