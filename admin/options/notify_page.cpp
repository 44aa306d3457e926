/*
 * Edits the notification settings in a working copy: HandIn replaces it whole, DoDataExchange
 * moves it to and from the controls, and TakeBack writes it out. There are no click handlers, so
 * every change travels through DoDataExchange.
 */
#include "admin/options/notify_page.h"

#include "ui/data_exchange.h"

namespace tovik {
namespace {

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageNotify;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::CheckBox(P::kIdHostNotify, "Enable notify for &hosted domains"),
      ui::CheckBox(P::kIdRemoteNotify, "Enable notify for &remote domains"),
      ui::EditField(P::kIdConnections, "Ma&ximum number of connections to notify").Width(70),
      ui::EditField(P::kIdHostMessage, "H&osted domain notification message"),
      ui::EditField(P::kIdRemoteMessage, "R&emote domain notification message"),
  };
  return t;
}

}  // namespace

CPropPageNotify::CPropPageNotify() : AdminPage(MakeTemplate()) {}

void CPropPageNotify::HandIn(const AdminContext&, const GlobalSettings& settings) {
  // Overwrites the whole copy, so a second call discards edits not yet taken back.
  values = settings.notify;
}

void CPropPageNotify::TakeBack(GlobalSettings& settings) const { settings.notify = values; }

void CPropPageNotify::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kIdHostNotify, values.HostDomainNotification);
  dx.Text(kIdHostMessage, values.HostDomainMessage);
  // Must follow the Text call above, which fills the string being measured. Each message has its
  // own limit, because the limit depends on the key's name.
  CheckValueLength(dx, kIdHostMessage, values.HostDomainMessage, kLongestHostMessage,
                   kMsgHostMessageLength);
  dx.Check(kIdRemoteNotify, values.RemoteDomainNotification);
  dx.Text(kIdRemoteMessage, values.RemoteDomainMessage);
  CheckValueLength(dx, kIdRemoteMessage, values.RemoteDomainMessage, kLongestRemoteMessage,
                   kMsgRemoteMessageLength);
  dx.Text(kIdConnections, values.NotifyConnections);
}

}  // namespace tovik
