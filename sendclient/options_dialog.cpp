/*
 * Shows a copy of the settings in the options window and hands the edited copy back in `fields`,
 * which the caller reads after IDOK. DoDataExchange carries values between `fields` and the
 * controls in both directions, and OnOK cuts the result to the build's limit. OnSecurityChange
 * keeps the port in step with the chosen security, with shown_security_ remembering the choice
 * before.
 */
#include "sendclient/options_dialog.h"

#include "sendclient/connection_security.h"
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
  // The security list is filled from kSecurityNames in order, so a selected index converts
  // directly to a Security value.
  t.controls = {
      ui::EditField(id.real_name, D::kLabelRealName),
      ui::EditField(id.email, D::kLabelEMail),
      ui::EditField(id.smtp_host, D::kLabelSMTPHost),
      ui::EditField(id.port, D::kLabelPort).Width(kPortWidth),
      ui::EditField(id.default_domain, D::kLabelDefaultDomain),
      ui::GroupBox(id.security_group, D::kGroupSecurity),
      ui::DropDownList(id.security, D::kLabelSecurity,
                       {std::begin(kSecurityNames), std::end(kSecurityNames)})
          .In(id.security_group),
      ui::EditField(id.auth_user, D::kLabelAuthUser).In(id.security_group),
      ui::EditField(id.auth_password, D::kLabelAuthPassword, ui::kPassword).In(id.security_group),
      ui::PushButton(id.ok, D::kButtonOk, ui::kDefaultButton),
      ui::PushButton(id.cancel, D::kButtonCancel).SameRow(),
  };
  return t;
}

// The entry of a stored security text; -1 for a text that is none of them.
int SecurityEntry(const std::string& text) {
  auto security = ParseSecurity(text);
  return security ? static_cast<int>(*security) : -1;
}

}  // namespace

OptionsDialog::OptionsDialog(const BuildProfile& profile, ClientSettings initial)
    : ui::Dialog(MakeTemplate(profile)), fields(std::move(initial)), profile_(profile) {
  Bind(ids().security, ui::Notify::SelChange, [this] { OnSecurityChange(); });
}

bool OptionsDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Gives OnSecurityChange its starting point; without it the first change could not tell which
  // port belonged to the previous choice.
  shown_security_ = GetCurSel(ids().security);
  return true;
}

// PasswordCommand, CAFile and TLSCertificateCheck have no control here, so they pass through
// unchanged from the initial settings.
void OptionsDialog::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(ids().real_name, fields.RealName);
  dx.Text(ids().email, fields.EMail);
  dx.Text(ids().smtp_host, fields.SMTPHost);
  dx.Text(ids().port, fields.SMTPPort);
  dx.Text(ids().default_domain, fields.DefaultDomain);
  // A stored text that already means the chosen entry is kept as it was written.
  int entry = SecurityEntry(fields.Security);
  dx.CBIndex(ids().security, entry);
  // With "starttls" stored and STARTTLS still chosen both entries are 1 and the text stays;
  // choosing TLS gives 2 and stores "TLS". An entry of -1, with nothing chosen, leaves an
  // unrecognised text alone.
  if (dx.saving() && entry >= 0 && entry != SecurityEntry(fields.Security))
    fields.Security = kSecurityNames[entry];
  dx.Text(ids().auth_user, fields.AuthUser);
  dx.Text(ids().auth_password, fields.AuthPassword);
}

void OptionsDialog::OnSecurityChange() {
  int chosen = GetCurSel(ids().security);
  if (chosen < 0) return;
  // The port follows only while it still holds the usual one of the previous choice: going from
  // None to TLS turns "25" into "465", but a typed "2525" stays.
  if (shown_security_ >= 0 &&
      GetDlgItemText(ids().port) == StandardPort(static_cast<Security>(shown_security_)))
    SetDlgItemText(ids().port, StandardPort(static_cast<Security>(chosen)));
  // Recorded even when the port was left alone, so the next change is compared with this choice.
  shown_security_ = chosen;
}

void OptionsDialog::OnOK() {
  // The controls must be read into `fields` before the cut, or the limit would be applied to the
  // old values.
  UpdateData(true);
  fields = TakeOptionsFields(profile_, std::move(fields));
  EndDialog(ui::IDOK);
}

}  // namespace tovik
