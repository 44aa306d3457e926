/*
 * Edits the general settings in a working copy, with one exception that goes straight to the
 * settings store. HandIn must come first: it fills values, directory and store_, which the later
 * steps read. DoDataExchange then moves the texts, check boxes and hour, while the PostMaster
 * choice is shown by OnInitDialog and recorded by its click handler. TakeBack hands out values
 * alone, so a changed directory leaves the page only through OnSet.
 */
#include "admin/options/general_page.h"

#include <cstdio>

#include "admin/core/admin_app.h"
#include "platform/settings_store.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

// Builds one row per hour in order, so that a row's index is the hour itself: row 7 reads "07:00".
// HouseKeeping relies on this.
std::vector<std::string> Hours() {
  std::vector<std::string> out;
  for (int h = 0; h < 24; ++h) {
    // Two digits, ":00" and the terminating zero take six bytes, so nothing is cut.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:00", h);
    out.push_back(buf);
  }
  return out;
}

ui::DialogTemplate MakeTemplate() {
  using P = CPropPageGeneral;
  ui::DialogTemplate t;
  t.id = P::kDialogId;
  t.caption = P::kCaption;
  t.controls = {
      ui::GroupBox(P::kGroupSystem, "Tovik System"),
      ui::EditField(P::kIdDirectory, "Tovik &Directory").In(P::kGroupSystem),
      ui::PushButton(P::kIdSet, "&Set").In(P::kGroupSystem).SameRow(),
      ui::EditField(P::kIdPrimaryDomain, "P&rimary Domain").In(P::kGroupSystem),
      ui::DropDownList(P::kIdTidyUpHour, "&Tidy up hour", Hours()).In(P::kGroupSystem).Width(90),
      ui::GroupBox(P::kGroupBackup, "Backup"),
      ui::CheckBox(P::kIdSafetyNet, "Use &Safety Net").In(P::kGroupBackup),
      ui::CheckBox(P::kIdRemoveSafeFiles, "Remo&ve safe files older than").In(P::kGroupBackup),
      ui::EditField(P::kIdSafeFileTTL, "").In(P::kGroupBackup).SameRow().Suffix("days").Width(60),
      ui::GroupBox(P::kGroupPostMaster, "PostMaster"),
      ui::RadioButton(P::kIdPostMasterLocal,
                      "Post&Master is a local Tovik user (defined as user or alias)")
          .In(P::kGroupPostMaster),
      ui::RadioButton(P::kIdPostMasterRemote, "PostMaster is a &user on another e-mail server")
          .In(P::kGroupPostMaster),
      ui::EditField(P::kIdPostMasterAddress, "PostMaster e-Ma&il address").In(P::kGroupPostMaster),
      ui::GroupBox(P::kGroupRemote, "Remote Management"),
      ui::CheckBox(P::kIdRemoteManage, "Enable remote mana&gement").In(P::kGroupRemote),
      ui::CheckBox(P::kIdRemoteUpdate, "Allo&w remote update").In(P::kGroupRemote),
  };
  return t;
}

}  // namespace

CPropPageGeneral::CPropPageGeneral() : AdminPage(MakeTemplate()) {
  Bind(kIdSet, ui::Notify::Clicked, [this] { OnSet(); });
  Bind(kIdPostMasterLocal, ui::Notify::Clicked, [this] { OnPostMasterRadio(kIdPostMasterLocal); });
  Bind(kIdPostMasterRemote, ui::Notify::Clicked, [this] { OnPostMasterRadio(kIdPostMasterRemote); });
}

void CPropPageGeneral::HandIn(const AdminContext& context, const GlobalSettings& settings) {
  values = settings.general;
  directory = context.dirs.base;
  // The page only borrows the store, which must stay alive for as long as Set can be clicked.
  store_ = context.store;
}

void CPropPageGeneral::TakeBack(GlobalSettings& settings) const { settings.general = values; }

bool CPropPageGeneral::OnInitDialog() {
  AdminPage::OnInitDialog();
  // DoDataExchange does not carry this choice, so it is shown here. Only 1 selects the remote
  // button; a stored 0 or 5 shows local.
  CheckRadioButton(values.PostMasterLocation == 1 ? kIdPostMasterRemote : kIdPostMasterLocal);
  return true;
}

void CPropPageGeneral::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kIdDirectory, directory);
  dx.Check(kIdSafetyNet, values.KeepSafeCopy);
  dx.Text(kIdPostMasterAddress, values.RemotePostMasterName);
  // Comes after the Text call for the same field, so that the check looks at the text just taken
  // from the control.
  CheckValueLength(dx, kIdPostMasterAddress, values.RemotePostMasterName, kLongestPostMasterAddress,
                   kMsgPostMasterAddressLength);
  dx.Check(kIdRemoveSafeFiles, values.RemoveSafeFiles);
  dx.Text(kIdSafeFileTTL, values.SafeFileTTL);
  dx.Text(kIdPrimaryDomain, values.PrimaryDomain);
  CheckValueLength(dx, kIdPrimaryDomain, values.PrimaryDomain, kLongestPrimaryDomain,
                   kMsgPrimaryDomainLength);
  // Exchanges the row index, which equals the hour because of how Hours() orders the rows.
  dx.CBIndex(kIdTidyUpHour, values.HouseKeeping);
  dx.Check(kIdRemoteManage, values.RemoteManage);
  dx.Check(kIdRemoteUpdate, values.RemoteUpdate);
}

// Reads the control itself, so the text counts as it stands at the click, even if directory still
// holds the older one.
void CPropPageGeneral::OnSet() {
  // Stored as typed: no check that it names a directory, no separator added.
  if (store_) store_->SetString(kRegistrySection, kRegistryValue, GetDlgItemText(kIdDirectory));
  MessageBox(kMsgRestart, kTitleLocalRegistry, ui::Icon::Information, ui::Buttons::Ok);
}

void CPropPageGeneral::OnPostMasterRadio(int id) {
  // The click is the only place where the choice enters values; without this line TakeBack would
  // return the location that HandIn brought.
  values.PostMasterLocation = id == kIdPostMasterRemote ? 1 : 0;
  CheckRadioButton(id);
}

}  // namespace tovik
