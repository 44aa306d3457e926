// "TCP Ports / Connections": server components, address binding, ports, connection
// limits and time-outs.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"

namespace tovik {

// Holds a copy of the port settings between HandIn and TakeBack. The controls are bound to that
// copy by the numbers below, which the template, the exchange and the click handlers share.
class CPropPagePorts : public AdminPage {
 public:
  static constexpr int kDialogId = 131;
  static constexpr const char* kCaption = "TCP Ports / Connections";
  static constexpr int kGroupComponents = 2201;
  static constexpr int kIdAllowPop = 1028;
  static constexpr int kIdAllowSmtp = 1027;
  static constexpr int kIdEnablePopCollect = 1070;
  static constexpr int kIdEnableLocalSmtp = 1071;
  static constexpr int kIdEnableExternalSmtp = 1188;
  static constexpr int kGroupPorts = 2202;
  // This number and the next also appear on the logging page, for other buttons; uniqueness
  // matters only within a page.
  static constexpr int kIdAutoDetect = 1029;
  static constexpr int kIdBindTo = 1030;
  static constexpr int kIdAddress = 1134;
  // In and Out follow the mail, not the connection: PopIn is the port mail is collected from,
  // PopOut the one where clients fetch it.
  static constexpr int kIdPopIn = 1016;
  static constexpr int kIdPopOut = 1017;
  static constexpr int kIdSmtpOut = 1018;
  static constexpr int kIdSmtpIn = 1019;
  static constexpr int kGroupConnections = 2203;
  // Workers are the server's own outgoing connections, Clients the incoming ones.
  static constexpr int kIdMaxPopWorkers = 1023;
  static constexpr int kIdMaxPopClients = 1024;
  static constexpr int kIdMaxSmtpWorkers = 1025;
  static constexpr int kIdMaxSmtpClients = 1026;
  static constexpr int kGroupTimeouts = 2204;
  static constexpr int kIdPopInTimeOut = 1201;
  static constexpr int kIdSmtpOutTimeOut = 1202;
  static constexpr int kIdClientTimeOut = 1203;
  // A longer address is refused when the page is left: its line could not be read back.
  static constexpr size_t kLongestAddress = LongestValue("IP_Address", KeyKind::kPlain);
  static constexpr const char* kMsgAddressLength =
      "Your IP address may be up to %1 characters in length";

  CPropPagePorts();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  // Selects the binding button, which DoDataExchange leaves alone.
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

  PortSettings values;
};

}  // namespace tovik
