// The send client program: starts the socket layer (when the build does that at program
// start) and shows the main window modally; the program ends when it closes.
#pragma once

#include "sendclient/flink_context.h"
#include "ui/ui_services.h"

namespace tovik {

inline constexpr const char* kMsgSocketsFailed = "Windows sockets initialization failed.";

// The main window's result: IDOK after a sent message, IDCANCEL otherwise.
int RunFlink(ui::Ui& ui, FlinkContext context);

}  // namespace tovik
