// "General": the base directory and its Set button, the primary domain, the tidy-up
// hour, the safety net, the PostMaster and remote management.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"

namespace tovik {

// Keeps two kinds of state: values, which goes back through TakeBack, and the directory with its
// store, which belong to this installation's own configuration.
class CPropPageGeneral : public AdminPage {
 public:
  static constexpr int kDialogId = 129;
  static constexpr const char* kCaption = "General";
  static constexpr int kIdDirectory = 1000;
  static constexpr int kIdSet = 1015;
  static constexpr int kIdPrimaryDomain = 1166;
  static constexpr int kIdTidyUpHour = 1165;
  static constexpr int kIdSafetyNet = 1081;
  static constexpr int kIdRemoveSafeFiles = 1153;
  static constexpr int kIdSafeFileTTL = 1154;
  // Control numbers are reused between pages: 1029 is also a button on the logging and ports
  // pages. They need to differ only within one page.
  static constexpr int kIdPostMasterLocal = 1029;
  static constexpr int kIdPostMasterRemote = 1075;
  static constexpr int kIdPostMasterAddress = 1152;
  static constexpr int kIdRemoteManage = 1177;
  static constexpr int kIdRemoteUpdate = 1178;
  static constexpr int kGroupSystem = 2001;
  static constexpr int kGroupBackup = 2002;
  static constexpr int kGroupPostMaster = 2003;
  static constexpr int kGroupRemote = 2004;
  static constexpr const char* kMsgRestart =
      "This change will not take effect until Tovik Administrator has "
      "been restarted.";
  // Longer texts are refused when the page is left: their TOVIK.DAT line could not be
  // read back.
  static constexpr size_t kLongestPostMasterAddress =
      LongestValue("RemotePostMasterName", KeyKind::kPlain);
  // The limit is worked out at compile time from the key's name, so a renamed key must be renamed
  // here too.
  static constexpr size_t kLongestPrimaryDomain = LongestValue("PrimaryDomain", KeyKind::kPlain);
  static constexpr const char* kMsgPostMasterAddressLength =
      "Your PostMaster e-mail address may be up to %1 characters in length";
  static constexpr const char* kMsgPrimaryDomainLength =
      "Your primary domain may be up to %1 characters in length";

  CPropPageGeneral();

  // Needed before the dialog opens, since OnInitDialog and DoDataExchange show what it copied.
  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

  void OnSet();
  void OnPostMasterRadio(int id);

  GeneralSettings values;
  // Kept outside values because it comes from the context's directories, not from GlobalSettings.
  std::string directory;

 protected:
  bool MarksShownBeforeAsking() const override { return true; }

 private:
  // Not owned. Null until HandIn has run, and OnSet then skips the write.
  platform::SettingsStore* store_ = nullptr;
};

}  // namespace tovik
