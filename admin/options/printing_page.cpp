/*
 * Edits a copy of the printing settings: HandIn fills it, the data exchange moves it between
 * fields and controls, and TakeBack puts it into the global settings.
 */
#include "admin/options/printing_page.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPagePrinting;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::CheckBox(P::kIdWrapLines, "&Wrap long lines between"),
      ui::EditField(P::kIdWrapAt, "").SameRow().Suffix("&and").Width(60),
      ui::EditField(P::kIdWrapEnd, "").SameRow().Suffix("characters").Width(60),
      ui::CheckBox(P::kIdHoldJobs, "&Submit jobs on hold"),
      ui::CheckBox(P::kIdPrintBanner, "Print &banner", ui::kHidden),
  };
  return t;
}

}  // namespace

CPropPagePrinting::CPropPagePrinting() : AdminPage(MakeTemplate()) {}

void CPropPagePrinting::HandIn(const AdminContext&, const GlobalSettings& settings) {
  values = settings.printing;
}

void CPropPagePrinting::TakeBack(GlobalSettings& settings) const { settings.printing = values; }

// PrintBanner takes part although its check box is hidden. A field left out here would come back
// from TakeBack as it was handed in, whatever its control shows.
void CPropPagePrinting::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kIdWrapLines, values.WrapLines);
  dx.Check(kIdHoldJobs, values.HoldJobs);
  dx.Text(kIdWrapAt, values.LineWrapAt);
  dx.Check(kIdPrintBanner, values.PrintBanner);
  dx.Text(kIdWrapEnd, values.LineWrapEnd);
}

}  // namespace tovik
