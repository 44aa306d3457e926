/*
 * Edits server components, ports, limits and time-outs in a working copy that HandIn fills and
 * TakeBack writes out. DoDataExchange moves everything but the address binding, and applies the
 * numeric ranges on the way. The binding is shown by OnInitDialog and changed by the click
 * handlers set up in the constructor, so both must agree on what 0 and 1 mean.
 */
#include "admin/options/ports_page.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

// Shared by the three time-out fields, and the place where the user learns that their unit is
// minutes.
constexpr const char* kInactivity = "minutes of inactivity";

ui::DialogTemplate MakeTemplate() {
  using P = CPropPagePorts;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  // Gives the numeric fields one width. The control is returned by value, so the time-out rows can
  // go on to chain Suffix onto it.
  auto number = [](int id, const char* label, int group) {
    return ui::EditField(id, label).In(group).Width(70);
  };
  t.controls = {
      ui::GroupBox(P::kGroupComponents, "Server Components"),
      ui::CheckBox(P::kIdAllowPop, "A&llow POP clients").In(P::kGroupComponents),
      ui::CheckBox(P::kIdAllowSmtp, "Allo&w SMTP clients").In(P::kGroupComponents),
      ui::CheckBox(P::kIdEnablePopCollect, "&Enable POP collect").In(P::kGroupComponents),
      ui::CheckBox(P::kIdEnableLocalSmtp, "E&nable Local SMTP").In(P::kGroupComponents),
      ui::CheckBox(P::kIdEnableExternalSmtp, "Enable Exte&rnal SMTP").In(P::kGroupComponents),
      ui::GroupBox(P::kGroupPorts, "TCP Ports"),
      ui::RadioButton(P::kIdAutoDetect, "A&uto detect IP address").In(P::kGroupPorts),
      ui::RadioButton(P::kIdBindTo, "&Bind to ").In(P::kGroupPorts),
      ui::EditField(P::kIdAddress, "").In(P::kGroupPorts).SameRow(),
      number(P::kIdPopIn, "&Collect POP mail on port", P::kGroupPorts),
      number(P::kIdPopOut, "Clients &get POP mail on port", P::kGroupPorts),
      number(P::kIdSmtpOut, "&Send SMTP mail on port", P::kGroupPorts),
      number(P::kIdSmtpIn, "Clients send S&MTP mail on port", P::kGroupPorts),
      ui::GroupBox(P::kGroupConnections, "Connections"),
      number(P::kIdMaxPopWorkers, "M&aximum Domain POP collectors", P::kGroupConnections),
      number(P::kIdMaxPopClients, "Ma&ximum POP client connections", P::kGroupConnections),
      number(P::kIdMaxSmtpWorkers, "Max. &outbound SMTP connections", P::kGroupConnections),
      number(P::kIdMaxSmtpClients, "Max&imum SMTP client connections", P::kGroupConnections),
      ui::GroupBox(P::kGroupTimeouts, "Timeouts"),
      number(P::kIdPopInTimeOut, "&POP collection times out after", P::kGroupTimeouts).Suffix(kInactivity),
      number(P::kIdSmtpOutTimeOut, "SMTP sending times out a&fter", P::kGroupTimeouts).Suffix(kInactivity),
      number(P::kIdClientTimeOut, "User connec&tions time out after", P::kGroupTimeouts).Suffix(kInactivity),
  };
  return t;
}

}  // namespace

CPropPagePorts::CPropPagePorts() : AdminPage(MakeTemplate()) {
  // Recorded at the click because DoDataExchange has no line for the binding. The handlers capture
  // this, so they must not outlive the page.
  Bind(kIdAutoDetect, ui::Notify::Clicked, [this] { values.IP_Binding = 0; });
  Bind(kIdBindTo, ui::Notify::Clicked, [this] { values.IP_Binding = 1; });
}

void CPropPagePorts::HandIn(const AdminContext&, const GlobalSettings& settings) {
  values = settings.ports;
}

void CPropPagePorts::TakeBack(GlobalSettings& settings) const { settings.ports = values; }

bool CPropPagePorts::OnInitDialog() {
  AdminPage::OnInitDialog();
  // Only 0 means auto detect. A stored 2 shows as "Bind to" and stays 2 in values until one of the
  // buttons is clicked.
  CheckRadioButton(values.IP_Binding == 0 ? kIdAutoDetect : kIdBindTo);
  return true;
}

void CPropPagePorts::DoDataExchange(ui::DataExchange& dx) {
  auto& v = values;
  // A TCP port is a 16-bit number, hence the upper bound of 65535.
  dx.TextUnsignedInRange(kIdPopIn, v.POP_In, 0, 65535);
  dx.TextUnsignedInRange(kIdPopOut, v.POP_Out, 0, 65535);
  dx.TextUnsignedInRange(kIdSmtpIn, v.SMTP_In, 0, 65535);
  dx.TextUnsignedInRange(kIdSmtpOut, v.SMTP_Out, 0, 65535);
  // The four connection limits start at 1, so 0 cannot be used to switch a service off; the check
  // boxes below do that.
  dx.TextUnsignedInRange(kIdMaxPopWorkers, v.MaxPOPWorkers, 1, 100);
  dx.TextUnsignedInRange(kIdMaxPopClients, v.MaxPOPClients, 1, 100);
  dx.TextUnsignedInRange(kIdMaxSmtpClients, v.MaxSMTPClients, 1, 100);
  dx.TextUnsignedInRange(kIdMaxSmtpWorkers, v.MaxSMTPWorkers, 1, 100);
  dx.Check(kIdAllowPop, v.AllowPOPClients);
  dx.Check(kIdAllowSmtp, v.AllowSMTPClients);
  dx.Check(kIdEnablePopCollect, v.EnablePOPCollection);
  dx.Check(kIdEnableLocalSmtp, v.EnableSMTPConnection);
  // Exchanged whichever button is chosen, so an address typed earlier survives a switch to auto
  // detect and back.
  dx.Text(kIdAddress, v.IP_Address);
  CheckValueLength(dx, kIdAddress, v.IP_Address, kLongestAddress, kMsgAddressLength);
  dx.Check(kIdEnableExternalSmtp, v.EnableSMTPExternal);
  // Time-outs are exchanged as unsigned numbers with no bounds given here, unlike the ports and
  // connection limits.
  dx.TextUnsigned(kIdPopInTimeOut, v.POPInTimeOut);
  dx.TextUnsigned(kIdSmtpOutTimeOut, v.SMTPOutTimeOut);
  dx.TextUnsigned(kIdClientTimeOut, v.ClientTimeOut);
}

}  // namespace tovik
