// "Printing": line wrapping, jobs on hold and the (hidden) banner page.
#pragma once

#include "admin/core/admin_page.h"

namespace tovik {

// Works on its own copy of the settings, so the global ones stay as they were until TakeBack runs.
// The template and the data exchange meet through the control ids, which therefore must differ
// from one another.
class CPropPagePrinting : public AdminPage {
 public:
  static constexpr int kDialogId = 144;
  static constexpr const char* kCaption = "Printing";
  static constexpr int kIdWrapLines = 1225;
  static constexpr int kIdWrapAt = 1227;
  static constexpr int kIdWrapEnd = 1228;
  static constexpr int kIdHoldJobs = 1226;
  static constexpr int kIdPrintBanner = 1229;

  CPropPagePrinting();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  void DoDataExchange(ui::DataExchange& dx) override;

  PrintingSettings values;
};

}  // namespace tovik
