/*
 * Decides from three settings what the main window says on opening. The settings are counted, the
 * count selects an action, and the action selects a message box or none. The field values for a
 * first run are built separately.
 */
#include "sendclient/startup_check.h"

namespace tovik {
namespace {

constexpr const char* kFirstRunTitle = "Flink Configuration";
constexpr const char* kFirstRunText =
    "It appears that this is the first time Flink has been "
    "run for you on this PC, would you like to set up your options now?";
constexpr const char* kIncompleteTitle = "Incomplete Configuration";
constexpr const char* kIncompleteText =
    "Not all of your options have been configured, "
    "mail sending will be disabled until these have been set.";

}  // namespace

// Each test yields 0 or 1, so the sum runs from 0 to 3. The port is not counted: settings with
// only a port filled in still give 0 and lead to the first-run question.
int CountConfiguredSettings(const ClientSettings& s) {
  return !s.SMTPHost.empty() + !s.RealName.empty() + !s.EMail.empty();
}

StartupAction StartupCheck(const ClientSettings& settings) {
  switch (CountConfiguredSettings(settings)) {
    case 0:
      return StartupAction::AskFirstRun;
    case 3:
      return StartupAction::None;
    // Only 1 and 2 get here, for example a host and a name without an e-mail address.
    default:
      return StartupAction::WarnIncomplete;
  }
}

std::optional<MessageBoxText> StartupMessage(StartupAction action) {
  switch (action) {
    case StartupAction::AskFirstRun:
      return MessageBoxText{kFirstRunTitle, kFirstRunText, MessageIcon::Question,
                            MessageButtons::YesNo};
    case StartupAction::WarnIncomplete:
      return MessageBoxText{kIncompleteTitle, kIncompleteText, MessageIcon::Exclamation,
                            MessageButtons::Ok};
    // No default label, so a compiler that checks enum switches can point out a newly added
    // action.
    case StartupAction::None:
      break;
  }
  return std::nullopt;
}

ClientSettings FirstRunOptionFields() {
  ClientSettings fields;
  fields.SMTPPort = kDefaultPort;
  return fields;
}

}  // namespace tovik
