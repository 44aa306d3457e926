// "User Accounts": the accounts of USERS.DAT in a sorted list, Add, Remove and Set for
// one account's details, and the three settings that govern new accounts.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "admin/accounts/user_account_store.h"
#include "admin/core/admin_page.h"
#include "admin/core/file_guard.h"
#include "admin/core/line_limit.h"
#include "admin/core/write_behind.h"

namespace tovik {

class CPropPageAccounts : public AdminPage {
 public:
  static constexpr int kDialogId = 132;
  static constexpr const char* kCaption = "User Accounts";
  static constexpr int kIdList = 1043;
  static constexpr int kIdLoginName = 1110;
  static constexpr int kIdAdd = 1058;
  static constexpr int kIdRemove = 1037;
  static constexpr int kGroupDetails = 2301;
  static constexpr int kIdEnabled = 1042;
  static constexpr int kIdMailboxName = 1038;
  static constexpr int kIdMailStore = 1039;
  static constexpr int kIdFullName = 1040;
  static constexpr int kIdPassword = 1041;
  static constexpr int kIdUserUpdate = 1178;
  static constexpr int kIdNetNotify = 1180;
  static constexpr int kIdNotifyName = 1181;
  static constexpr int kIdForwarding = 1196;
  static constexpr int kIdKeepCopy = 1199;
  static constexpr int kIdForwardTo = 1198;
  static constexpr int kIdPrintQueue = 1207;
  static constexpr int kIdSet = 1045;
  static constexpr int kGroupMisc = 2302;
  static constexpr int kIdBatch = 1204;
  static constexpr int kIdDefaultPassword = 1205;
  static constexpr int kIdCreateWelcome = 1208;
  static constexpr int kIdWelcomeFile = 1209;
  static constexpr const char* kColumnName = "Account Name";
  static constexpr int kColumnNameWidth = 100;
  static constexpr const char* kColumnHolder = "Account Holder";
  static constexpr int kColumnHolderWidth = 150;
  // Set keeps at most this many characters of the name, store and password fields,
  // and of the other texts.
  static constexpr size_t kShortTextLimit = 254;
  static constexpr size_t kTextLimit = 255;
  // The proposed mailbox directory: the login name without dots, this long at most.
  static constexpr size_t kMailStoreLength = 8;
  // Texts that make a line too long to be read back are refused: the login name is
  // written twice, as EMailName and as the stored password made from it.
  static constexpr size_t kLongestLoginName =
      std::min(LongestValue("EMailName", KeyKind::kIndexed),
               LongestEncodedText(LongestValue("Password", KeyKind::kIndexed)));
  static constexpr size_t kLongestStoredPassword = LongestValue("Password", KeyKind::kIndexed);
  static constexpr size_t kLongestDefaultPassword =
      LongestValue("DefaultPassword", KeyKind::kPlain);
  static constexpr size_t kLongestWelcomeFile = LongestValue("WelcomeFile", KeyKind::kPlain);
  static constexpr const char* kMsgLoginNameLength =
      "Your login name may be up to %1 characters in length";
  static constexpr const char* kMsgStoredPasswordLength =
      "Your stored password may be up to %1 characters in length";
  static constexpr const char* kMsgDefaultPasswordLength =
      "Your default password may be up to %1 characters in length";
  static constexpr const char* kMsgWelcomeFileLength =
      "Your welcome message file name may be up to %1 characters in length";
  static constexpr const char* kTitleReadingCancelled = "Reading Users";
  static constexpr const char* kMsgReadingCancelled =
      "Reading the user accounts was cancelled. The list holds only the accounts read so "
      "far, so USERS.DAT will not be rewritten and changes to the accounts on this page "
      "will not be saved.";

  CPropPageAccounts();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  void TakeBack(GlobalSettings& settings) const override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  void OnClickList();
  void OnAdd();
  void OnRemove();
  void OnSet();
  // Gives the account named `login_name` a password already in its stored form, as an
  // update file delivers one (the command line's import of an exported site). False
  // when there is no such account, or (after its "Input Error") when the text is too
  // long for its line.
  bool SetStoredPassword(const std::string& login_name, std::string stored);

  const std::vector<UserAccount>& accounts() const { return store_.accounts; }
  bool modified() const { return modified_; }
  // USERS.DAT can be rewritten: its reading was neither cut short nor cancelled.
  bool writable() const { return !store_.cut_short && !store_.cancelled; }

  UserAccountSettings values;

 private:
  void ReadAccounts();
  // The row of the first account named `name` without regard to case; -1 when none.
  int FindAccount(const std::string& name) const;
  void ClearDetails();

  std::string config_dir_;
  std::string users_dir_;
  UserAccountStore store_;  // accounts[i] is the account of row i
  bool modified_ = false;
  WriteBehind* writes_ = nullptr;  // notes what the apply could not write, if given
  FileGuard guard_;                // USERS.DAT as it was read
};

}  // namespace tovik
