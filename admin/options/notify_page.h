// "Notify": new-mail notification for hosted and remote domains.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"

namespace tovik {

class CPropPageNotify : public AdminPage {
 public:
  static constexpr int kDialogId = 140;
  static constexpr const char* kCaption = "Notify";
  static constexpr int kIdHostNotify = 1074;
  static constexpr int kIdRemoteNotify = 1075;
  static constexpr int kIdConnections = 1185;
  static constexpr int kIdHostMessage = 1186;
  static constexpr int kIdRemoteMessage = 1187;
  // Longer messages are refused when the page is left: their line could not be read back.
  static constexpr size_t kLongestHostMessage = LongestValue("HostDomainMessage", KeyKind::kPlain);
  static constexpr size_t kLongestRemoteMessage =
      LongestValue("RemoteDomainMessage", KeyKind::kPlain);
  static constexpr const char* kMsgHostMessageLength =
      "Your hosted domain notification message may be up to %1 characters in length";
  static constexpr const char* kMsgRemoteMessageLength =
      "Your remote domain notification message may be up to %1 characters in length";

  CPropPageNotify();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  void DoDataExchange(ui::DataExchange& dx) override;

  NotifySettings values;
};

}  // namespace tovik
