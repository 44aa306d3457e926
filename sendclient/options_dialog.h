// "Flink Options": the five settings, shown with the values in memory, and below them
// the group "Security": the connection security, user name and password. OK takes the
// fields as the build takes them; the caller keeps and stores them. No field is tested.
// Choosing a security while the port holds the usual port of the one chosen before
// proposes the new one's usual port (25, 587, 465); the user can change it back.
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
  static constexpr const char* kGroupSecurity = "Security";
  static constexpr const char* kLabelSecurity = "Connection &security";
  static constexpr const char* kLabelAuthUser = "&User name";
  static constexpr const char* kLabelAuthPassword = "Pass&word";
  static constexpr const char* kButtonOk = "&OK";
  static constexpr const char* kButtonCancel = "&Cancel";

  OptionsDialog(const BuildProfile& profile, ClientSettings initial);

  // The fields; after OK, as taken.
  ClientSettings fields;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  void OnOK() override;
  void OnSecurityChange();

  const OptionsWindowIds& ids() const { return profile_.options_ids; }

 private:
  const BuildProfile& profile_;
  int shown_security_ = 0;  // the entry chosen before the latest change
};

}  // namespace tovik
