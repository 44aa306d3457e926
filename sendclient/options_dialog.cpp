#include "sendclient/options_dialog.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

constexpr int kPortWidth = 70;

ui::DialogTemplate MakeTemplate(const BuildProfile& profile) {
  using D = OptionsDialog;
  const OptionsWindowIds& id = profile.options_ids;
  ui::DialogTemplate t;
  t.id = D::kDialogId;
  t.caption = D::kCaption;
  t.width = 400;
  t.controls = {
      ui::EditField(id.real_name, D::kLabelRealName),
      ui::EditField(id.email, D::kLabelEMail),
      ui::EditField(id.smtp_host, D::kLabelSMTPHost),
      ui::EditField(id.port, D::kLabelPort).Width(kPortWidth),
      ui::EditField(id.default_domain, D::kLabelDefaultDomain),
      ui::PushButton(id.ok, D::kButtonOk, ui::kDefaultButton),
      ui::PushButton(id.cancel, D::kButtonCancel).SameRow(),
  };
  return t;
}

}  // namespace

OptionsDialog::OptionsDialog(const BuildProfile& profile, ClientSettings initial)
    : ui::Dialog(MakeTemplate(profile)), fields(std::move(initial)), profile_(profile) {}

void OptionsDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(ids().real_name, fields.RealName);
  dx.Text(ids().email, fields.EMail);
  dx.Text(ids().smtp_host, fields.SMTPHost);
  dx.Text(ids().port, fields.SMTPPort);
  dx.Text(ids().default_domain, fields.DefaultDomain);
}

void OptionsDialog::OnOK() {
  UpdateData(true);
  fields = TakeOptionsFields(profile_, std::move(fields));
  EndDialog(ui::IDOK);
}

}  // namespace tovik
