// "Attached Files": the attachment list shown with the path added first at the top
// (the list holds the paths in the opposite order). Add takes a path from the file-open
// dialog, Remove drops every selected entry, OK hands the list back, Cancel keeps the
// caller's list as it was.
#pragma once

#include "sendclient/attachment_stream.h"
#include "sendclient/build_profile.h"
#include "ui/dialog.h"

namespace tovik {

class AttachedFilesDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 5302;
  static constexpr const char* kCaption = "Attached Files";
  static constexpr const char* kColumnFileName = "File Name";
  static constexpr int kColumnWidth = 320;
  static constexpr const char* kButtonAdd = "&Add";
  static constexpr const char* kButtonRemove = "&Remove";
  static constexpr const char* kButtonOk = "&OK";
  static constexpr const char* kButtonCancel = "&Cancel";

  AttachedFilesDialog(const BuildProfile& profile, AttachmentList list);

  // The caller's list; after OK, the list built from the window.
  AttachmentList attachments;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnAdd();
  void OnRemove();

  const AttachedFilesIds& ids() const { return profile_.attached_ids; }

 private:
  const BuildProfile& profile_;
};

}  // namespace tovik
