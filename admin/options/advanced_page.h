// "Advanced": the copy buffer size, the log write method and the TCP packet size.
#pragma once

#include "admin/core/admin_page.h"

namespace tovik {

class CPropPageAdvanced : public AdminPage {
 public:
  static constexpr int kDialogId = 145;
  static constexpr const char* kCaption = "Advanced";
  static constexpr int kIdCopyBuffer = 1155;
  static constexpr int kIdLogMethod = 1173;
  static constexpr int kIdPacketSize = 1206;

  CPropPageAdvanced();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  void DoDataExchange(ui::DataExchange& dx) override;

  AdvancedSettings values;
};

}  // namespace tovik
