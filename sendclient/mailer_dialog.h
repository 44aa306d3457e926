// "Flink Mailer", the send client's main window: To, Subject and Message, and the
// commands Send, Attach, Cancel and Options (Flink32 also has About on its system
// menu). It reads the settings when it opens and keeps them in memory; a send that
// goes through closes it with OK, any other outcome shows its message and leaves the
// window as it was.
#pragma once

#include "sendclient/attachment_stream.h"
#include "sendclient/client_settings.h"
#include "sendclient/flink_context.h"
#include "ui/dialog.h"

namespace tovik {

class MailerDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 5300;
  static constexpr int kIdHint = -1;  // the hint text has no id of its own
  static constexpr const char* kCaption = "Flink Mailer";
  static constexpr const char* kLabelMessage = "&Message";
  static constexpr const char* kButtonSend = "&Send";
  static constexpr const char* kButtonAttach = "&Attach";
  static constexpr const char* kButtonCancel = "&Cancel";
  static constexpr const char* kButtonOptions = "&Options";
  // A failed store write, which would otherwise lose the options at the next start.
  static constexpr const char* kTitleNotSaved = "Options Not Saved";
  static constexpr const char* kMsgNotSaved =
      "Your options could not be saved in %1. They are used until Flink is closed.";

  explicit MailerDialog(FlinkContext context);

  // The settings in memory, and the attachment list (sent in this order).
  ClientSettings settings;
  AttachmentList attachments;

  bool OnInitDialog() override;
  void OnOK() override { OnSend(); }
  void OnCancel() override;

  void OnSend();
  void OnAttach();
  void OnOptions();
  void OnAbout();

  const BuildProfile& profile() const { return *context_.profile; }
  const MainWindowIds& ids() const { return profile().main_ids; }

 private:
  // Opens the options window with `initial`; on OK its fields become the settings in
  // memory and are written to the store.
  void EditOptions(ClientSettings initial);

  FlinkContext context_;
  bool certificate_warning_shown_ = false;  // the check-off warning comes once per window
};

}  // namespace tovik
