// What the main window does with the settings when it opens: ask the first-run
// question, warn that sending is disabled, or nothing.
#pragma once

#include <optional>

#include "sendclient/client_settings.h"
#include "sendclient/message_box.h"

namespace tovik {

enum class StartupAction { None, AskFirstRun, WarnIncomplete };

// How many of SMTPHost, RealName and EMail are not empty.
int CountConfiguredSettings(const ClientSettings& settings);

// 0 configured: the first-run question; 1 or 2: the warning; 3: nothing.
StartupAction StartupCheck(const ClientSettings& settings);

// The message box of an action; nullopt for None.
std::optional<MessageBoxText> StartupMessage(StartupAction action);

// The options window's fields after Yes to the first-run question: all empty but the
// port, which holds "25".
ClientSettings FirstRunOptionFields();

}  // namespace tovik
