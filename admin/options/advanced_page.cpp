/*
 * Shows three settings and carries them through a working copy: HandIn fills values,
 * DoDataExchange ties the controls to it, and TakeBack hands it out, so edits stay on the page
 * until then.
 */
#include "admin/options/advanced_page.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageAdvanced;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::DropDownList(P::kIdCopyBuffer, "&Memory buffer size for file copy operations",
                       {"4 kb", "8 kb", "16 kb", "32 kb", "64 kb", "128 kb", "256 kb", "512 kb"})
          .Width(110),
      ui::DropDownList(P::kIdLogMethod, "&Log file write method", {"Exclusive", "Open & Close"})
          .Width(110),
      ui::EditField(P::kIdPacketSize, "&TCP send packet size (256-16384)").Width(80),
  };
  return t;
}

}  // namespace

CPropPageAdvanced::CPropPageAdvanced() : AdminPage(MakeTemplate()) {}

void CPropPageAdvanced::HandIn(const AdminContext&, const GlobalSettings& settings) {
  values = settings.advanced;
}

void CPropPageAdvanced::TakeBack(GlobalSettings& settings) const { settings.advanced = values; }

void CPropPageAdvanced::DoDataExchange(ui::DataExchange& dx) {
  // The stored number is the row's place in the list, counted from 0: 3 means "32 kb". Reordering
  // the rows in MakeTemplate would change what saved settings mean.
  dx.CBIndex(kIdCopyBuffer, values.CopyBufferSize);
  dx.CBIndex(kIdLogMethod, values.LogMethod);
  dx.Text(kIdPacketSize, values.TCPPacketSize);
}

}  // namespace tovik
