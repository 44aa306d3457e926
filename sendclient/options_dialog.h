// "Flink Options": the five settings, shown with the values in memory. OK takes the
// fields as the build takes them; the caller keeps and stores them. No field is tested.
#pragma once

#include "sendclient/build_profile.h"
#include "sendclient/client_settings.h"
#include "ui/dialog.h"

namespace tovik {

class OptionsDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 5301;
  static constexpr const char* kCaption = "Flink Options";
  static constexpr const char* kLabelRealName = "&Your Name";
  static constexpr const char* kLabelEMail = "Your &E:Mail Address";
  static constexpr const char* kLabelSMTPHost = "Outbound &SMTP Server";
  static constexpr const char* kLabelPort = "&Port";
  static constexpr const char* kLabelDefaultDomain = "&Default Domain";
  static constexpr const char* kButtonOk = "&OK";
  static constexpr const char* kButtonCancel = "&Cancel";

  OptionsDialog(const BuildProfile& profile, ClientSettings initial);

  // The fields; after OK, as taken.
  ClientSettings fields;

  void DoDataExchange(ui::DataExchange& dx) override;
  void OnOK() override;

  const OptionsWindowIds& ids() const { return profile_.options_ids; }

 private:
  const BuildProfile& profile_;
};

}  // namespace tovik
