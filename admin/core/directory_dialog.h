// "Tovik Directory": asks for a directory and, on OK, offers to create it.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "ui/dialog.h"

namespace tovik {

class DirectoryDialog : public ui::Dialog {
 public:
  static constexpr int kDialogId = 101;
  static constexpr int kIdDirectory = 1000;
  static constexpr const char* kCaption = "Tovik Directory";
  static constexpr const char* kLabelDirectory = "Tovik &Directory";
  static constexpr const char* kMsgMissing =
      "The specified directory does not exist, would you like it created now?";
  static constexpr const char* kTitleNewDirectory = "New Directory";
  static constexpr const char* kMsgCreateFailed = "The directory path could not be created";
  static constexpr const char* kTitleCreateFailed = "Create Failed";

  // `fs`: where the directory is looked for and created.
  explicit DirectoryDialog(platform::FileSystem& fs = platform::RealDisk());

  // The edit field's text; kept between showings of the same dialog object.
  std::string text;

  void DoDataExchange(ui::DataExchange& dx) override;
  void OnOK() override;

 private:
  platform::FileSystem& fs_;
};

// Creates every level of `path`: at each separator the part before it, then the whole.
// Returns false when a creation failed.
bool CreateDirectoryPath(const std::string& path,
                         platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
