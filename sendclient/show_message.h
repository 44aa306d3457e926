// Shows one of the send client's message boxes through the dialog toolkit.
#pragma once

#include "sendclient/message_box.h"
#include "ui/ui_services.h"

namespace tovik {

ui::MessageRequest ToMessageRequest(const MessageBoxText& box);

// The answer: Ok, or Yes / No for a question.
ui::Answer ShowMessage(ui::Ui& ui, const MessageBoxText& box);

}  // namespace tovik
