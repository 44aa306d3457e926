// "Auto Response": the auto responders with their reply texts, attachments and list
// (un)subscription; the choice of lists comes from the AutoCC page's mailing lists.
#pragma once

#include "admin/core/admin_page.h"
#include "admin/core/line_limit.h"
#include "admin/core/mailing_lists.h"
#include "admin/core/read_ahead.h"
#include "admin/routing/page_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/row_records.h"

namespace tovik {

class CPropPageResponders : public AdminPage, public MailingListChoices {
 public:
  static constexpr int kDialogId = 143;
  static constexpr const char* kCaption = "Auto Response";
  static constexpr int kGroupResponders = 2441;
  static constexpr int kIdResponderList = 1211;
  static constexpr int kIdAddress = 1214;
  static constexpr int kIdAdd = 1215;
  static constexpr int kIdRemove = 1216;
  static constexpr int kGroupReply = 2442;
  static constexpr int kIdSubject = 1220;
  static constexpr int kIdMessageFile = 1221;
  static constexpr int kIdReplyAddress = 1224;
  static constexpr int kIdSet = 1045;
  static constexpr int kGroupAttachments = 2443;
  static constexpr int kIdAttachmentList = 1210;
  static constexpr int kIdAttachmentPath = 1217;
  static constexpr int kIdAttachmentAdd = 1218;
  static constexpr int kIdAttachmentRemove = 1219;
  static constexpr int kGroupLists = 2444;
  static constexpr int kIdSubscribe = 1212;
  static constexpr int kIdUnsubscribe = 1213;
  static constexpr int kIdSetLists = 1223;
  static constexpr const char* kColumnResponder = "Responder address";
  static constexpr const char* kColumnAttachment = "Attachment";
  static constexpr const char* kTitleInputError = "Input Error";
  static constexpr const char* kMsgSubjectLength =
      "Your subject line may be up to 255 characters in length";
  static constexpr const char* kMsgReplyLength =
      "Your reply address may be up to 255 characters in length";
  static constexpr const char* kMsgMessagePathLength =
      "Your file path line may be up to 1000 characters in length";
  static constexpr const char* kMsgAttachmentLength =
      "Your file path may be up to 1000 characters in length";
  // A longer address is refused at Add: its ResponderAddress line could not be read back.
  static constexpr size_t kLongestAddress = LongestValue("ResponderAddress", KeyKind::kIndexed);
  static constexpr const char* kMsgAddressLength =
      "Your responder address may be up to %1 characters in length";
  static constexpr size_t kShortLimit = 255;
  static constexpr size_t kPathLimit = 1000;

  CPropPageResponders();

  void HandIn(const AdminContext& context, const GlobalSettings& settings) override;
  // The AutoCC page, whose address list and mailing lists the page reads at set-up.
  void SetMailingListSource(const MailingListSource* source) { source_ = source; }
  bool OnInitDialog() override;
  bool OnApply() override;
  std::vector<std::pair<std::string, std::string>> DumpState() const override;

  // MailingListChoices
  void MailingListMarked(const std::string& address) override;
  void MailingListUnmarked(const std::string& address) override;

  void OnClickResponders();
  void OnAdd();
  void OnRemove();
  void OnSet();
  void OnSetLists();
  void OnAddAttachment();
  void OnRemoveAttachment();

  std::vector<ResponderRecord> Responders() const;

 private:
  void ClearFields();
  void SelectEmptyChoice(int id);

  std::string config_dir_;
  const MailingListSource* source_ = nullptr;
  PageFile file_{kRespondFileName};
  // The file read and its rows made ready, from hand-in on (on another thread); the
  // subscription lines are chosen at set-up, when the mailing lists are known.
  struct SetUp {
    RespondDraft draft;
    ui::ReportRows rows;  // each row's item data points at its record
  };
  static SetUp ReadSetUp(const std::string& config_dir, platform::FileSystem& fs);
  ReadAhead<SetUp> ahead_;
  RowRecords<ResponderRecord> responders_;
};

}  // namespace tovik
